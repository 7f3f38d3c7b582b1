// Comparing two strings byte for byte while both hold ASCII, or while they hold the same
// bytes of any kind, at each kernel level; the Scalar level is the plain loop and the
// reference for the others. The comparisons of code points go on from where these stop,
// so that only their answers' speed depends on the level.
#ifndef OVIX_KERNELS_COMPARE_H
#define OVIX_KERNELS_COMPARE_H

#include <cstddef>
#include <cstdint>

#include "library/kernels/level.h"

namespace ovix::kernels {

// The leading positions, fewer than `limit`, at which a and b both hold a byte of
// 0x01-0x7F and the same one (with `fold`, the same letter in either case). Both are
// zero-terminated; the vector levels read whole blocks, never past the page that holds
// a string's terminator.
size_t SameAsciiPrefix(KernelLevel level, const uint8_t* a, const uint8_t* b, size_t limit,
                       bool fold);

// The leading positions, fewer than `limit`, at which a and b hold the same byte other
// than zero, whatever it is; read as SameAsciiPrefix reads.
size_t SameBytePrefix(KernelLevel level, const uint8_t* a, const uint8_t* b, size_t limit);

// Leading bytes of 0x01-0x7F from p, fewer than `limit` and below a non-null `end`.
// Without an end p is zero-terminated, and the vector levels read as above.
size_t AsciiRun(KernelLevel level, const uint8_t* p, const uint8_t* end, size_t limit);

struct CompareKernels {
    size_t (*same)(const uint8_t* a, const uint8_t* b, size_t limit);
    size_t (*sameFolded)(const uint8_t* a, const uint8_t* b, size_t limit);
    size_t (*sameBytes)(const uint8_t* a, const uint8_t* b, size_t limit);
    size_t (*asciiRun)(const uint8_t* p, const uint8_t* end, size_t limit);
};

template <>
struct KernelTables<CompareKernels> {
    static const CompareKernels plain, sse2, avx2, avx512;
};

// Whether a read of `width` bytes from p stays in p's page of memory.
inline bool InOnePage(const uint8_t* p, size_t width) {
    constexpr uintptr_t kPage = 4096;
    return (reinterpret_cast<uintptr_t>(p) & (kPage - 1)) <= kPage - width;
}

// A-Z onto a-z; every other byte as it is.
constexpr uint8_t FoldAsciiLetter(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c;
}

}  // namespace ovix::kernels

#endif
