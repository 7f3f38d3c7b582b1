// The main interface's entries and the pointer vectors, both in slot order, and the
// wellformed interface's entries.
#include "library/frame/function_table.h"

#include "library/frame/exported_names.h"
#include "library/frame/lifecycle.h"
#include "library/frame/ovix_interface.h"
#include "library/frame/ovix_wellformed_interface.h"

namespace {

#define OVIX_ENTRY_PARAMETERS(...) ([[maybe_unused]] struct OvixIFace * self, __VA_ARGS__)
#define OVIX_ENTRY(slot, result, name, parameters, arguments) \
    result Entry_##name OVIX_ENTRY_PARAMETERS parameters {    \
        return name arguments;                                \
    }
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

#define OVIX_ENTRY_POINTER(slot, result, name, parameters, arguments) \
    reinterpret_cast<void*>(Entry_##name),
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

namespace {

// The wellformed interface: its functions have no slot, so its entries are written out.
void Entry_UTF8ScanBegin(struct OvixWellFormedIFace*, struct UTF8Scan* scan) {
    UTF8ScanBegin(scan);
}
void Entry_UTF8ScanCheck(struct OvixWellFormedIFace*, struct UTF8Scan* scan, const char* bytes,
                         size_t length) {
    UTF8ScanCheck(scan, bytes, length);
}
size_t Entry_UTF8ScanRepair(struct OvixWellFormedIFace*, struct UTF8Scan* scan, const char* bytes,
                            size_t length, char* dest) {
    return UTF8ScanRepair(scan, bytes, length, dest);
}
size_t Entry_UTF8ScanEnd(struct OvixWellFormedIFace*, struct UTF8Scan* scan, char* dest) {
    return UTF8ScanEnd(scan, dest);
}
uint64_t Entry_UTF8CountIllFormed(struct OvixWellFormedIFace*, const char* text, size_t length,
                                  uint64_t* first) {
    return UTF8CountIllFormed(text, length, first);
}
size_t Entry_UTF8Repair(struct OvixWellFormedIFace*, const char* text, size_t length, char* dest,
                        struct UTF8Scan* scan) {
    return UTF8Repair(text, length, dest, scan);
}

void* const wellFormedFunctions[] = {reinterpret_cast<void*>(ObtainOf<struct OvixWellFormedIFace>),
                                     reinterpret_cast<void*>(ReleaseOf<struct OvixWellFormedIFace>),
                                     nullptr,
                                     nullptr,
                                     reinterpret_cast<void*>(Entry_UTF8ScanBegin),
                                     reinterpret_cast<void*>(Entry_UTF8ScanCheck),
                                     reinterpret_cast<void*>(Entry_UTF8ScanRepair),
                                     reinterpret_cast<void*>(Entry_UTF8ScanEnd),
                                     reinterpret_cast<void*>(Entry_UTF8CountIllFormed),
                                     reinterpret_cast<void*>(Entry_UTF8Repair)};

}  // namespace

const struct InterfaceTemplate ovixWellFormedInterface = {
    OVIX_WELLFORMED_INTERFACE_NAME, OVIX_WELLFORMED_INTERFACE_VERSION,
    sizeof wellFormedFunctions / sizeof wellFormedFunctions[0], wellFormedFunctions};
