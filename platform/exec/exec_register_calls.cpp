// Register calls: from an LVO and a register file to the library's native entry.
#include <cstdint>

#include "platform/exec/exec_internal.h"
#include "platform/exec/register_call.h"

extern "C" bool CallLVO(struct RegisterFile* registers, int32_t lvo) {
    if (registers == nullptr || lvo >= 0 || lvo % 6 != 0) return false;
    const auto* base = reinterpret_cast<const struct Library*>(registers->An[REG_A6 - REG_A0]);
    const struct EmuTrap* trap = JumpVector(base, static_cast<uint32_t>(-(lvo / 6) - 1));
    // A vector that leads nowhere would make the emulation jump into the void; here
    // the call is refused instead.
    if (trap == nullptr || trap == TRAP_VECTORS_END || trap->Instruction != TRAPINST ||
        trap->Type != TRAPTYPE || trap->Function == nullptr) {
        return false;
    }
    registers->Dn[0] = trap->Function(registers);
    return true;
}
