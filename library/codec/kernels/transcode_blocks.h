// Block kernels of the buffer transcoders, one set per kernel level. Each converts whole
// characters from the front of its source while they are of the kinds it handles and
// the output has room for a whole block, and returns how many source units it used,
// adding the output units it wrote to *written. It writes nothing but those units, so a
// UTF-32 source may be its own destination. What it leaves (damage, surrogates, 4-byte
// forms, the last few units, a nearly full output) the plain code takes over.
#ifndef OVIX_CODEC_KERNELS_TRANSCODE_BLOCKS_H
#define OVIX_CODEC_KERNELS_TRANSCODE_BLOCKS_H

#include <cstddef>
#include <cstdint>

#include "kernel_level.h"

namespace ovix::kernels {

struct TranscodeBlocks {
    // Runs of ASCII from bytes to bytes: what both Latin-1 conversions may do with a map
    // hook, which sees every other character on its own.
    size_t (*asciiBytes)(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                         size_t* written);
    // Latin-1 without a map hook.
    size_t (*latin1ToUtf8)(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                           size_t* written);
    // UTF-8 to Latin-1 without a map hook; values above 0xFF become 0xBF.
    size_t (*utf8ToLatin1)(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                           size_t* written);
    size_t (*utf16ToUtf8)(const uint16_t* source, size_t length, uint8_t* dest, size_t room,
                          size_t* written);
    size_t (*utf32ToUtf8)(const uint32_t* source, size_t length, uint8_t* dest, size_t room,
                          size_t* written);
    size_t (*utf8ToUtf16)(const uint8_t* source, size_t length, uint16_t* dest, size_t room,
                          size_t* written);
    size_t (*utf8ToUtf32)(const uint8_t* source, size_t length, uint32_t* dest, size_t room,
                          size_t* written);
};

// The kernels of a level, or null for the Scalar level and on other processors.
const TranscodeBlocks* TranscodeBlocksFor(KernelLevel level);

#if defined(__x86_64__)
extern const TranscodeBlocks kTranscodeBlocksSse2;
extern const TranscodeBlocks kTranscodeBlocksAvx2;
extern const TranscodeBlocks kTranscodeBlocksAvx512;
// The AVX-512 kernels compress with VBMI2 and count with POPCNT and BMI1; a processor
// without them gets the AVX2 ones.
bool TranscodeAvx512Usable();
#endif

}  // namespace ovix::kernels

#endif
