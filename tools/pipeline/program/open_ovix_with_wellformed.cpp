/*
 * Opens the library and insists on its wellformed interface, closing everything again when it is
 * missing.
 */
#include "platform/dos/dos_print.hpp"
#include "tools/pipeline/program/open_ovix.h"

bool OpenOvixWithWellFormed(uint32_t version, OvixHandle* handle) {
    if (!OpenOvix(version, handle)) return false;
    if (handle->wellFormed != nullptr) return true;
    Printf("Unable to open interface \"IOvixWellFormed\"!\n");
    CloseOvix(handle);
    return false;
}
