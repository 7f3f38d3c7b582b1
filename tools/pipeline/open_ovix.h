#ifndef PIPELINE_OPEN_OVIX_H
#define PIPELINE_OPEN_OVIX_H

#include <cstdint>

#include "library/frame/ovix_interface.h"

struct OvixHandle {
    struct Library* library;
    struct OvixIFace* ovix;  // the main interface, through which every call goes
};

// Opens ovix.library of at least `version` and obtains its main interface. When either
// cannot be had, prints the program's message ("Unable to open Ovix-Library!" or
// "Unable to open interface "IOvix"!"), leaves nothing open and answers false.
bool OpenOvix(uint32_t version, OvixHandle* handle);

// Gives up the interface, then closes the library.
void CloseOvix(OvixHandle* handle);

#endif
