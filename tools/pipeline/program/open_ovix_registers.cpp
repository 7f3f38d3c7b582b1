// The register-call binding: the program still calls ovix->Op(ovix, ...), but every
// entry of the interface it gets puts the arguments into the registers of the slot,
// the library base into A6, and calls the library by the slot's LVO.
#include <cstddef>
#include <cstdint>

#include "library/frame/ovix_registers.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/program/open_ovix.h"

namespace {

template <size_t Slot, typename Result, typename... Arguments>
Result CallSlot(struct OvixIFace* self, [[maybe_unused]] Arguments... arguments) {
    constexpr const SlotRegisters& slot = ovixSlotRegisters[Slot];
    struct RegisterFile file = {};
    file.An[REG_A6 - REG_A0] = ToRegister(self->Data.LibBase);
    if constexpr (slot.served) {
        static_assert(slot.count == sizeof...(Arguments));
        size_t next = 0;
        ((RegisterOf(file, slot.registers[next++]) = ToRegister(arguments)), ...);
    }
    // The library was checked for every jump vector when it was opened.
    CallLVO(&file, SlotLVO(Slot));
    if constexpr (!std::is_void_v<Result>) return FromRegister<Result>(file.Dn[0]);
}

#define OVIX_SELF_FIRST(...) (self, __VA_ARGS__)
#define OVIX_REGISTER_ENTRY(slot, result, name, parameters, arguments) \
    result RegisterCall_##name OVIX_SELF_AND(OvixIFace, parameters) {  \
        return CallSlot<slot, result> OVIX_SELF_FIRST arguments;       \
    }
OVIX_OPERATIONS(OVIX_REGISTER_ENTRY)

#define OVIX_REGISTER_ENTRY_POINTER(slot, result, name, parameters, arguments) RegisterCall_##name,

struct OvixIFace RegisterCalls(struct Library* library) {
    return {{library, 1, OVIX_MAIN_INTERFACE_VERSION, OVIX_MAIN_INTERFACE_NAME},
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            OVIX_OPERATIONS(OVIX_REGISTER_ENTRY_POINTER)};
}

}  // namespace

bool OpenOvix(uint32_t version, OvixHandle* handle) {
    *handle = OvixHandle{};
    struct Library* library = OpenLibrary(OVIX_LIBRARY_NAME, version);
    // A library without the whole vector table cannot be called this way at all.
    if (library != nullptr && JumpVectorCount(library) < kRegisterVectorCount) {
        CloseLibrary(library);
        library = nullptr;
    }
    auto* calls =
        library == nullptr
            ? nullptr
            : static_cast<struct OvixIFace*>(AllocVec(sizeof(struct OvixIFace), MEMF_CLEAR));
    if (calls == nullptr) {
        if (library != nullptr) CloseLibrary(library);
        Printf("Unable to open Ovix-Library!\n");
        return false;
    }
    *calls = RegisterCalls(library);
    // The strict check and repair have no slots and no register calls: their interface
    // is the library's own, called directly.
    auto* wellFormed = reinterpret_cast<struct OvixWellFormedIFace*>(GetInterface(
        library, OVIX_WELLFORMED_INTERFACE_NAME, OVIX_WELLFORMED_INTERFACE_VERSION, nullptr));
    *handle = OvixHandle{library, calls, wellFormed};
    return true;
}

void CloseOvix(OvixHandle* handle) {
    if (handle->wellFormed != nullptr)
        DropInterface(reinterpret_cast<struct Interface*>(handle->wellFormed));
    FreeVec(handle->ovix);
    if (handle->library != nullptr) CloseLibrary(handle->library);
    *handle = OvixHandle{};
}
