// The six buffer transcoders with the kernel level as an argument, so that the library
// runs them at the level the processor has and the tests and fuzzers at every level.
// The Scalar level is the plain per-character code; the others hand runs of ordinary
// text to block kernels and keep the plain code for everything else.
#ifndef OVIX_CODEC_KERNELS_TRANSCODE_OPS_H
#define OVIX_CODEC_KERNELS_TRANSCODE_OPS_H

#include <cstdint>

#include "kernel_level.h"

namespace ovix::kernels {

// The map hook as the Latin-1 transcoders call it: `call` is null when there is no
// callable hook, and then characters go through unmapped.
struct CharacterMap {
    uint32_t (*call)(void* hook, uint32_t value);
    void* hook;
};

int32_t Latin1ToUTF8At(KernelLevel level, const uint8_t* source, uint32_t sourceLength, char* dest,
                       uint32_t destSize, CharacterMap map);
int32_t UTF8ToLatin1At(KernelLevel level, const char* source, uint32_t sourceLength, uint8_t* dest,
                       uint32_t destSize, CharacterMap map);
int32_t UTF16ToUTF8At(KernelLevel level, const uint16_t* source, uint32_t sourceLength, char* dest,
                      uint32_t destSize, const uint16_t** stopOut);
int32_t UTF32ToUTF8At(KernelLevel level, const uint32_t* source, uint32_t sourceLength, char* dest,
                      uint32_t destSize, const uint32_t** stopOut);
int32_t UTF8ToUTF16At(KernelLevel level, const char* source, uint32_t sourceLength, uint16_t* dest,
                      uint32_t destSize, const char** stopOut);
int32_t UTF8ToUTF32At(KernelLevel level, const char* source, uint32_t sourceLength, uint32_t* dest,
                      uint32_t destSize, const char** stopOut);

}  // namespace ovix::kernels

#endif
