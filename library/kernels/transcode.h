// The six buffer transcoders with the kernel level as an argument, so that the library
// runs them at the level the processor has and the tests and fuzzers at every level.
// The Scalar level is the plain per-character code; the others hand runs of ordinary
// text to block kernels and keep the plain code for everything else.
#ifndef OVIX_KERNELS_TRANSCODE_H
#define OVIX_KERNELS_TRANSCODE_H

#include <cstddef>
#include <cstdint>

#include "library/kernels/level.h"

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

// The block kernels of a level. Each converts whole characters from the front of its
// source while they are of the kinds it handles and the output has room for a whole
// block, and returns how many source units it used, adding the output units it wrote to
// *written. It writes nothing but those units, so a UTF-32 source may be its own
// destination. What it leaves (damage, surrogates, 4-byte forms, the last few units, a
// nearly full output) the plain code takes over. The plain table's fields are all null:
// the plain code converts everything.
struct TranscodeKernels {
    // Runs of ASCII from bytes to bytes: what both Latin-1 conversions may do with a map
    // hook, which sees every other character on its own.
    size_t (*asciiBytes)(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                         size_t* written);
    // Latin-1 without a map hook.
    size_t (*latin1ToUTF8)(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                           size_t* written);
    // UTF-8 to Latin-1 without a map hook; values above 0xFF become 0xBF.
    size_t (*utf8ToLatin1)(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                           size_t* written);
    size_t (*utf16ToUTF8)(const uint16_t* source, size_t length, uint8_t* dest, size_t room,
                          size_t* written);
    size_t (*utf32ToUTF8)(const uint32_t* source, size_t length, uint8_t* dest, size_t room,
                          size_t* written);
    size_t (*utf8ToUTF16)(const uint8_t* source, size_t length, uint16_t* dest, size_t room,
                          size_t* written);
    size_t (*utf8ToUTF32)(const uint8_t* source, size_t length, uint32_t* dest, size_t room,
                          size_t* written);
};

template <>
struct KernelTables<TranscodeKernels> {
    static const TranscodeKernels plain, sse2, avx2, avx512;
};

}  // namespace ovix::kernels

#endif
