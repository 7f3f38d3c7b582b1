/* The older library call convention: arguments in processor registers, the library
 * base in A6, the call made by a negative offset (LVO) from the base.
 *
 * A library that serves such callers hands its loader a vector table of trap records
 * (LibraryCreation.registerVectors); from it the loader builds the library's jump
 * vectors, and CallLVO dispatches through them. Entry k of the table answers LVO
 * -6 * (k + 1). */
#ifndef PLATFORM_REGISTER_CALL_H
#define PLATFORM_REGISTER_CALL_H

#include <stdbool.h>
#include <stdint.h>

#include "platform/exec/exec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* D0-D7, then A0-A7. A register holds a pointer on this host, so every register is
 * pointer-sized; a 32-bit argument lies in the low 32 bits. */
struct RegisterFile {
    uintptr_t Dn[8];
    uintptr_t An[8];
};

/* Register numbers as the argument tables write them: 0-7 D0-D7, 8-15 A0-A7. */
enum {
    REG_D0 = 0,
    REG_D1,
    REG_D2,
    REG_D3,
    REG_D4,
    REG_D5,
    REG_D6,
    REG_D7,
    REG_A0,
    REG_A1,
    REG_A2,
    REG_A3,
    REG_A4,
    REG_A5,
    REG_A6,
    REG_A7
};

#define TRAPINST 0x4EF80000u
/* A native function whose result goes to D0. */
#define TRAPTYPE 4u

/* One jump vector's target. The fields and their order are those of the 68k
 * emulation's trap record; on this host the entry is a plain function pointer and the
 * record is laid out by the compiler, not packed into 12 big-endian bytes. */
struct EmuTrap {
    uint32_t Instruction; /* TRAPINST */
    uint16_t Type;        /* TRAPTYPE */
    uintptr_t (*Function)(const struct RegisterFile* registers);
    uint16_t Filler;
};

/* Ends a vector table of trap records: the all-ones pointer, which no record can have. */
#define TRAP_VECTORS_END ((const struct EmuTrap*)UINTPTR_MAX)

/* The longest vector table the loader accepts: LVOs must fit in 16 bits. */
#define TRAP_VECTORS_MAX (0x8000 / 6)

/* The LVO of vector table entry k. */
#define LVO_OF_ENTRY(k) (-6 * ((int32_t)(k) + 1))

/* Calls the function behind LVO lvo of the library whose base is in A6 and leaves its
 * result in D0. False, with the registers untouched, when A6 holds no loaded library,
 * the library has no jump vector at that LVO or the vector holds no valid trap. */
bool CallLVO(struct RegisterFile* registers, int32_t lvo);

/* The number of jump vectors the loader built for a library; 0 for none or an unknown
 * base. */
uint32_t JumpVectorCount(const struct Library* library);

#ifdef __cplusplus
}
#endif

#endif
