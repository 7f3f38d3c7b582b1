// The trap records and the vector table through which register callers reach the
// library: one native entry per vector, which takes the arguments out of the registers
// named in ovix_registers.h and calls the operation through the main interface.
#include "library/frame/register_call_table.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "library/frame/library_base.h"
#include "library/frame/ovix_interface.h"
#include "library/frame/ovix_registers.h"

namespace {

struct Library* BaseIn(const struct RegisterFile* file) {
    return reinterpret_cast<struct Library*>(file->An[REG_A6 - REG_A0]);
}

// The loader keeps the library's interfaces with its base; the system hands them out.
// Null only when the library was not loaded by the loader.
struct Interface* InterfaceOf(const struct RegisterFile* file, const char* name) {
    if (ovixExec == nullptr) return nullptr;
    return ovixExec->GetInterface(BaseIn(file), name, 1, nullptr);
}

uintptr_t OpenEntry(const struct RegisterFile* file) {
    auto* manager =
        reinterpret_cast<struct LibraryManagerInterface*>(InterfaceOf(file, "__library"));
    if (manager == nullptr) return 0;
    // The version a register caller puts in D0 is not the library's business.
    struct Library* base = manager->Open(manager, 0);
    ovixExec->DropInterface(reinterpret_cast<struct Interface*>(manager));
    return ToRegister(base);
}

uintptr_t CloseEntry(const struct RegisterFile* file) {
    auto* manager =
        reinterpret_cast<struct LibraryManagerInterface*>(InterfaceOf(file, "__library"));
    if (manager == nullptr) return 0;
    // Given back before the call: a last Close may unload the library, and the
    // interface with it.
    ovixExec->DropInterface(reinterpret_cast<struct Interface*>(manager));
    return ToRegister(manager->Close(manager));
}

// Unloading is the manager interface's business, never a register caller's.
uintptr_t ExpungeEntry(const struct RegisterFile*) {
    return 0;
}
uintptr_t ReservedEntry(const struct RegisterFile*) {
    return 0;
}

template <typename Function>
struct SlotCall;

template <typename Result, typename... Parameters>
struct SlotCall<Result (*)(struct OvixIFace*, Parameters...)> {
    template <size_t Slot, auto Member, size_t... I>
    static uintptr_t Run(struct OvixIFace* ovix, const struct RegisterFile& file,
                         std::index_sequence<I...>) {
        constexpr const SlotRegisters& slot = ovixSlotRegisters[Slot];
        static_assert(slot.count == sizeof...(Parameters),
                      "a slot's registers must match its operation's parameters");
        if constexpr (std::is_void_v<Result>) {
            (ovix->*Member)(ovix, ArgumentFrom<Parameters>(file, slot.registers[I])...);
            return 0;
        } else {
            return ToRegister(
                (ovix->*Member)(ovix, ArgumentFrom<Parameters>(file, slot.registers[I])...));
        }
    }
};

template <size_t Slot, typename Function, auto Member>
uintptr_t SlotEntry(const struct RegisterFile* file) {
    if constexpr (!ovixSlotRegisters[Slot].served) {
        return 0;
    } else {
        auto* ovix =
            reinterpret_cast<struct OvixIFace*>(InterfaceOf(file, OVIX_MAIN_INTERFACE_NAME));
        if (ovix == nullptr) return 0;
        constexpr size_t count = ovixSlotRegisters[Slot].count;
        uintptr_t result = SlotCall<Function>::template Run<Slot, Member>(
            ovix, *file, std::make_index_sequence<count>{});
        ovixExec->DropInterface(reinterpret_cast<struct Interface*>(ovix));
        return result;
    }
}

constexpr struct EmuTrap Trap(uintptr_t (*entry)(const struct RegisterFile*)) {
    return {TRAPINST, TRAPTYPE, entry, 0};
}

#define OVIX_TRAP(slot, result, name, parameters, arguments) \
    Trap(SlotEntry<slot, decltype(OvixIFace::name), &OvixIFace::name>),

const struct EmuTrap traps[kRegisterVectorCount] = {Trap(OpenEntry), Trap(CloseEntry),
                                                    Trap(ExpungeEntry), Trap(ReservedEntry),
                                                    OVIX_OPERATIONS(OVIX_TRAP)};

#define OVIX_TRAP_VECTOR(slot, result, name, parameters, arguments) \
    &traps[kStandardVectors + (slot)],

}  // namespace

const struct EmuTrap* const ovixRegisterVectors[kRegisterVectorCount + 1] = {
    &traps[0], &traps[1], &traps[2], &traps[3], OVIX_OPERATIONS(OVIX_TRAP_VECTOR) TRAP_VECTORS_END};
