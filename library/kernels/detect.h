// Naming a buffer's encoding by reading it as UTF-8, at each kernel level. The plain
// character loop is the Scalar level and the judge of every other: a vector level only
// skips stretches that the plain loop would read without finding anything new, and
// hands everything else to it.
#ifndef OVIX_KERNELS_DETECT_H
#define OVIX_KERNELS_DETECT_H

#include <cstdint>

#include "library/kernels/level.h"

namespace ovix::kernels {

// The EncodingId that reading [p, limit) as UTF-8 gives: ENC_UTF8_GUESSED,
// ENC_LATIN1_GUESSED, ENC_ASCII_GUESSED or ENC_UNKNOWN.
uint32_t DetectByContent(KernelLevel level, const uint8_t* p, const uint8_t* limit);

// Whole characters from `p` that the plain loop reads as undamaged, found a block at a
// time: ASCII, and shortest forms up to 0x10FFFF, surrogates included. `end` is where the
// first block that holds anything else begins, or the start of a character the last
// whole block cut; `nonAscii` and `longest` are what the plain loop would count over
// [p, end). The Scalar level finds nothing: its `end` is `p`.
struct WellFormedRun {
    const uint8_t* end;
    uint32_t nonAscii;
    uint32_t longest;
};
WellFormedRun ScanWellFormed(KernelLevel level, const uint8_t* p, const uint8_t* limit);

// Both null at the Scalar level, where the plain loop reads everything.
struct DetectKernels {
    // ScanWellFormed.
    WellFormedRun (*scanWellFormed)(const uint8_t* p, const uint8_t* limit);
    // Once damage has been seen: whole blocks from `p` that the plain loop would read as
    // damage and ASCII alone, leaving it at the block's end; returns where the first other
    // block begins.
    const uint8_t* (*skipDamaged)(const uint8_t* p, const uint8_t* limit);
};

template <>
struct KernelTables<DetectKernels> {
    static const DetectKernels plain, sse2, avx2, avx512;
};

}  // namespace ovix::kernels

#endif
