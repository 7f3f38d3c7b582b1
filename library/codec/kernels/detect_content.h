// Naming a buffer's encoding by reading it as UTF-8, at each kernel level. The plain
// character loop is the Scalar level and the judge of every other: a vector level only
// skips stretches that the plain loop would read without finding anything new, and
// hands everything else to it.
#ifndef OVIX_CODEC_KERNELS_DETECT_CONTENT_H
#define OVIX_CODEC_KERNELS_DETECT_CONTENT_H

#include <cstdint>

#include "kernel_level.h"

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

}  // namespace ovix::kernels

#endif
