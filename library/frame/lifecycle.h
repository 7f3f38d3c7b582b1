// Load, open, close and unload of the library, as the loader reaches them: through the
// manager interface, through the pointer vectors and through the shared Obtain/Release.
#ifndef OVIX_LIFECYCLE_H
#define OVIX_LIFECYCLE_H

#include "platform/exec/exec.h"

struct Library* LibraryInit(struct Library* base, BPTR segList, struct ExecIFace* exec);

uint32_t InterfaceObtain(struct Interface* self);
uint32_t InterfaceRelease(struct Interface* self);

struct Library* VectorOpen(struct Library* base, uint32_t version);
BPTR VectorClose(struct Library* base);
BPTR VectorExpunge(struct Library* base);

#endif
