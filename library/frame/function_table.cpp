// The main interface's entries and the pointer vectors, both in slot order.
#include "library/frame/function_table.h"

#include "library/frame/exported_names.h"
#include "library/frame/lifecycle.h"
#include "library/frame/ovix_interface.h"

namespace {

#define OVIX_ENTRY_PARAMETERS(...) ([[maybe_unused]] struct OvixIFace * self, __VA_ARGS__)
#define OVIX_ENTRY(slot, result, name, parameters, arguments) \
    result Entry_##name OVIX_ENTRY_PARAMETERS parameters {    \
        return name arguments;                                \
    }
OVIX_OPERATIONS(OVIX_ENTRY)

uint32_t MainObtain(struct OvixIFace* self) {
    return InterfaceObtain(reinterpret_cast<struct Interface*>(self));
}
uint32_t MainRelease(struct OvixIFace* self) {
    return InterfaceRelease(reinterpret_cast<struct Interface*>(self));
}

}  // namespace

#define OVIX_ENTRY_POINTER(slot, result, name, parameters, arguments) \
    reinterpret_cast<void*>(Entry_##name),
// The vectors hold the exported functions, the addresses a program finds by name.
#define OVIX_OPERATION_POINTER(slot, result, name, parameters, arguments) \
    reinterpret_cast<void*>(OvixExported##name),

namespace {

void* const mainFunctions[] = {reinterpret_cast<void*>(MainObtain),
                               reinterpret_cast<void*>(MainRelease), nullptr, nullptr,
                               OVIX_OPERATIONS(OVIX_ENTRY_POINTER)};

}  // namespace

const struct InterfaceTemplate ovixMainInterface = {
    OVIX_MAIN_INTERFACE_NAME, OVIX_MAIN_INTERFACE_VERSION,
    sizeof mainFunctions / sizeof mainFunctions[0], mainFunctions};

void* const ovixVectors[] = {
    reinterpret_cast<void*>(VectorOpen), reinterpret_cast<void*>(VectorClose),
    reinterpret_cast<void*>(VectorExpunge), nullptr, OVIX_OPERATIONS(OVIX_OPERATION_POINTER)};

const size_t ovixVectorCount = sizeof ovixVectors / sizeof ovixVectors[0];
