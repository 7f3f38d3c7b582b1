#ifndef PIPELINE_PROGRAM_OPEN_OVIX_H
#define PIPELINE_PROGRAM_OPEN_OVIX_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "library/frame/ovix_wellformed_interface.h"

struct OvixHandle {
    struct Library* library;
    struct OvixIFace* ovix;  // the main interface, through which every call goes
    // The strict check and repair of UTF-8, called directly in either binding; null
    // when the library does not offer it.
    struct OvixWellFormedIFace* wellFormed;
};

// Opens ovix.library of at least `version` and obtains its main interface and, where
// the library has it, its wellformed interface. When the library or the main interface
// cannot be had, prints the program's message ("Unable to open Ovix-Library!" or
// "Unable to open interface "IOvix"!"), leaves nothing open and answers false.
bool OpenOvix(uint32_t version, OvixHandle* handle);

// As OpenOvix, for a program that decodes its sources and so cannot go without the
// wellformed interface: where the library lacks it, prints "Unable to open interface
// "IOvixWellFormed"!", leaves nothing open and answers false.
bool OpenOvixWithWellFormed(uint32_t version, OvixHandle* handle);

// Gives up the interfaces, then closes the library.
void CloseOvix(OvixHandle* handle);

#endif
