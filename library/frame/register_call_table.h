// The vector table of trap records that the library hands its loader for register
// callers: Open, Close, Expunge, reserved, then the 64 slots, then the end mark.
#ifndef OVIX_REGISTER_CALL_TABLE_H
#define OVIX_REGISTER_CALL_TABLE_H

#include "platform/exec/register_call.h"

extern const struct EmuTrap* const ovixRegisterVectors[];

#endif
