// The main interface's entries and the pointer vectors, both in slot order, and the
// entries and templates of the interfaces made from the other lists.
#include "library/frame/function_table.h"

#include "library/frame/exported_names.h"
#include "library/frame/library_interfaces.h"
#include "library/frame/lifecycle.h"
#include "library/frame/ovix_interface.h"

namespace {

// An entry passes the call on to the function of its name, the interface aside.
#define OVIX_ENTRY_PARAMETERS(tag, parameters) \
    ([[maybe_unused]] struct tag * self, OVIX_UNPARENTHESIZED parameters)
#define OVIX_LISTED_ENTRY(tag, result, name, parameters, arguments) \
    result Entry_##name OVIX_ENTRY_PARAMETERS(tag, parameters) {    \
        return name arguments;                                      \
    }
#define OVIX_ENTRY(slot, result, name, parameters, arguments) \
    OVIX_LISTED_ENTRY(OvixIFace, result, name, parameters, arguments)
OVIX_OPERATIONS(OVIX_ENTRY)

// Each interface's counting entries take that interface as `self`: a caller calls them
// through its own interface's pointer types, so the shared counting is wrapped per type.
template <typename Self>
uint32_t ObtainOf(Self* self) {
    return InterfaceObtain(reinterpret_cast<struct Interface*>(self));
}
template <typename Self>
uint32_t ReleaseOf(Self* self) {
    return InterfaceRelease(reinterpret_cast<struct Interface*>(self));
}

}  // namespace

#define OVIX_LISTED_ENTRY_POINTER(tag, result, name, parameters, arguments) \
    reinterpret_cast<void*>(Entry_##name),
#define OVIX_ENTRY_POINTER(slot, result, name, parameters, arguments) \
    OVIX_LISTED_ENTRY_POINTER(OvixIFace, result, name, parameters, arguments)
// The vectors hold the exported functions, the addresses a program finds by name.
#define OVIX_OPERATION_POINTER(slot, result, name, parameters, arguments) \
    reinterpret_cast<void*>(OvixExported##name),

namespace {

void* const mainFunctions[] = {reinterpret_cast<void*>(ObtainOf<struct OvixIFace>),
                               reinterpret_cast<void*>(ReleaseOf<struct OvixIFace>), nullptr,
                               nullptr, OVIX_OPERATIONS(OVIX_ENTRY_POINTER)};

}  // namespace

const struct InterfaceTemplate ovixMainInterface = {
    OVIX_MAIN_INTERFACE_NAME, OVIX_MAIN_INTERFACE_VERSION,
    sizeof mainFunctions / sizeof mainFunctions[0], mainFunctions};

void* const ovixVectors[] = {
    reinterpret_cast<void*>(VectorOpen), reinterpret_cast<void*>(VectorClose),
    reinterpret_cast<void*>(VectorExpunge), nullptr, OVIX_OPERATIONS(OVIX_OPERATION_POINTER)};

const size_t ovixVectorCount = sizeof ovixVectors / sizeof ovixVectors[0];

// An interface made from a list: its entries, then its functions in the order every
// interface takes, Obtain, Release, Expunge and Clone (none of the last two) first.
// clang-format off
#define OVIX_DEFINE_TEMPLATE(variable, tag, prefix, list)                                 \
    namespace {                                                                           \
    list(OVIX_LISTED_ENTRY, tag)                                                          \
    void* const variable##Functions[] = {                                                 \
        reinterpret_cast<void*>(ObtainOf<struct tag>),                                    \
        reinterpret_cast<void*>(ReleaseOf<struct tag>),                                   \
        nullptr, nullptr, list(OVIX_LISTED_ENTRY_POINTER, tag)};                          \
    }                                                                                     \
    const struct InterfaceTemplate variable = {                                           \
        prefix##_NAME, prefix##_VERSION,                                                  \
        sizeof variable##Functions / sizeof variable##Functions[0], variable##Functions};
// clang-format on
OVIX_LIBRARY_INTERFACES(OVIX_DEFINE_TEMPLATE)
