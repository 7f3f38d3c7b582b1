// What the register-call dispatch needs from the loader's own records.
#ifndef PLATFORM_EXEC_INTERNAL_H
#define PLATFORM_EXEC_INTERNAL_H

#include <cstdint>

#include "platform/exec/exec.h"

struct EmuTrap;

// Jump vector `entry` (0 for LVO -6) of a loaded library, as its vector table gave it;
// null for an unknown base or an entry past the table.
const struct EmuTrap* JumpVector(const struct Library* library, uint32_t entry);

#endif
