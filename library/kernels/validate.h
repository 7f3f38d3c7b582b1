// The strict check and repair of UTF-8, at each kernel level. The plain code is the
// Scalar level and the judge of every other: it walks the text a character at a time,
// finds each maximal ill-formed subpart, counts it and, for a repair, writes U+FFFD in
// its place. A vector level only skips whole blocks that it has proved well-formed, and
// hands every other block to the plain code, so that counts, offsets and repaired bytes
// are the plain code's at every level.
#ifndef OVIX_KERNELS_VALIDATE_H
#define OVIX_KERNELS_VALIDATE_H

#include <cstddef>
#include <cstdint>

#include "library/frame/ovix.h"
#include "library/kernels/level.h"

namespace ovix::kernels {

// The next piece of a text under `scan`: the subparts found are added to it, and a
// character the piece cuts is kept in it for the next piece.
void CheckUTF8Piece(KernelLevel level, UTF8Scan& scan, const uint8_t* p, size_t length);

// As CheckUTF8Piece, writing the piece to `dest` with every subpart replaced by EF BF BD
// (room for 3 * (length + 3) bytes); answers the bytes written. The bytes of a cut
// character are written with the piece that completes it.
size_t RepairUTF8Piece(KernelLevel level, UTF8Scan& scan, const uint8_t* p, size_t length,
                       uint8_t* dest);

// The end of the text: a character still cut is one more subpart, written as U+FFFD to a
// non-null `dest` (room for 3 bytes); answers the bytes written.
size_t EndUTF8Scan(UTF8Scan& scan, uint8_t* dest);

struct ValidateKernels {
    // Whole blocks from `p`, a character start, while they fit below `limit` and hold
    // nothing but well-formed characters: returns where the first block that may hold
    // anything else begins, or the start of a character the last whole block cut. Null
    // at the Scalar level, where the plain code reads everything.
    const uint8_t* (*wellFormedBlocks)(const uint8_t* p, const uint8_t* limit);
};

template <>
struct KernelTables<ValidateKernels> {
    static const ValidateKernels plain, sse2, avx2, avx512;
};

}  // namespace ovix::kernels

#endif
