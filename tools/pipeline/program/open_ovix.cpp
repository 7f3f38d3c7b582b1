/*
 * Opens ovix.library, obtains its main interface and, where offered, its wellformed interface, and
 * keeps all three in an OvixHandle. CloseOvix gives them up in reverse order and clears the
 * handle. A missing wellformed interface is no failure here: it stays a null member for
 * OpenOvixWithWellFormed to check.
 */
#include "tools/pipeline/program/open_ovix.h"

#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"

namespace {

// A null answer means the library does not offer it.
struct OvixWellFormedIFace* ObtainWellFormed(struct Library* library) {
    return reinterpret_cast<struct OvixWellFormedIFace*>(GetInterface(
        library, OVIX_WELLFORMED_INTERFACE_NAME, OVIX_WELLFORMED_INTERFACE_VERSION, nullptr));
}

}  // namespace

bool OpenOvix(uint32_t version, OvixHandle* handle) {
    *handle = OvixHandle{};
    struct Library* library = OpenLibrary(OVIX_LIBRARY_NAME, version);
    if (library == nullptr) {
        Printf("Unable to open Ovix-Library!\n");
        return false;
    }
    auto* ovix = reinterpret_cast<struct OvixIFace*>(
        GetInterface(library, OVIX_MAIN_INTERFACE_NAME, OVIX_MAIN_INTERFACE_VERSION, nullptr));
    if (ovix == nullptr) {
        // Closed before the message, so that a false answer leaves nothing open.
        CloseLibrary(library);
        Printf("Unable to open interface \"IOvix\"!");
        return false;
    }
    *handle = OvixHandle{library, ovix, ObtainWellFormed(library)};
    return true;
}

void CloseOvix(OvixHandle* handle) {
    // Each member is checked for null, so a handle that is already cleared can be closed again
    // harmlessly.
    if (handle->wellFormed != nullptr)
        DropInterface(reinterpret_cast<struct Interface*>(handle->wellFormed));
    if (handle->ovix != nullptr) DropInterface(reinterpret_cast<struct Interface*>(handle->ovix));
    if (handle->library != nullptr) CloseLibrary(handle->library);
    *handle = OvixHandle{};
}
