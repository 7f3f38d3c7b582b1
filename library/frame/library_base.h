// The library's own state: its base record and the handles that initialisation takes.
#ifndef OVIX_LIBRARY_BASE_H
#define OVIX_LIBRARY_BASE_H

#include "platform/exec/exec.h"

struct OvixBase {
    struct Library header;
    struct ExecBase* sysBase;
    BPTR segList;
    struct Library* utilityBase;
};

// Null until the loader has initialised the library; a program that links the library
// directly never sets them, and the operations do not need them.
extern struct ExecBase* ovixSysBase;
extern struct ExecIFace* ovixExec;

#endif
