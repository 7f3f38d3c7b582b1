// Byte order reversal by shuffles over whole vectors, for SSE2, AVX2 and AVX-512; what
// is left of a buffer goes to the plain exchange, or to a masked vector for AVX-512.
#include "library/kernels/byte_swap.h"

#if OVIX_KERNELS_X86
#include <immintrin.h>

namespace ovix::kernels {

namespace {

// SSE2 has no byte shuffle: 16-bit units by shifts, 32-bit ones by first exchanging
// their halves.
OVIX_TARGET_SSE2 __m128i Reverse16Sse2(__m128i v) {
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

OVIX_TARGET_SSE2 void Swap16Sse2(uint8_t* p, size_t units) {
    for (; units >= 8; units -= 8, p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Reverse16Sse2(v));
    }
    KernelTables<ByteSwapKernels>::plain.units16(p, units);
}

OVIX_TARGET_SSE2 void Swap32Sse2(uint8_t* p, size_t units) {
    for (; units >= 4; units -= 4, p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Reverse16Sse2(v));
    }
    KernelTables<ByteSwapKernels>::plain.units32(p, units);
}

OVIX_TARGET_AVX2 void SwapAvx2(uint8_t* p, size_t bytes, __m256i order) {
    for (; bytes >= 64; bytes -= 64, p += 64) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_shuffle_epi8(a, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), _mm256_shuffle_epi8(b, order));
    }
}

OVIX_TARGET_AVX2 void Swap16Avx2(uint8_t* p, size_t units) {
    const __m256i order = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1,
                                           0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    size_t whole = units / 32 * 32;
    SwapAvx2(p, whole * 2, order);
    Swap16Sse2(p + whole * 2, units - whole);
}

OVIX_TARGET_AVX2 void Swap32Avx2(uint8_t* p, size_t units) {
    const __m256i order = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3,
                                           2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    size_t whole = units / 16 * 16;
    SwapAvx2(p, whole * 4, order);
    Swap32Sse2(p + whole * 4, units - whole);
}

// The last partial vector is done with a masked load and store, which touch only the
// bytes of whole units.
OVIX_TARGET_AVX512 void SwapAvx512(uint8_t* p, size_t bytes, __m512i order) {
    for (; bytes >= 64; bytes -= 64, p += 64) {
        __m512i v = _mm512_loadu_si512(p);
        _mm512_storeu_si512(p, _mm512_shuffle_epi8(v, order));
    }
    if (bytes > 0) {
        __mmask64 keep = (uint64_t{1} << bytes) - 1;
        __m512i v = _mm512_maskz_loadu_epi8(keep, p);
        _mm512_mask_storeu_epi8(p, keep, _mm512_shuffle_epi8(v, order));
    }
}

OVIX_TARGET_AVX512 void Swap16Avx512(uint8_t* p, size_t units) {
    const __m512i order = _mm512_set4_epi32(0x0E0F0C0D, 0x0A0B0809, 0x06070405, 0x02030001);
    SwapAvx512(p, units * 2, order);
}

OVIX_TARGET_AVX512 void Swap32Avx512(uint8_t* p, size_t units) {
    const __m512i order = _mm512_set4_epi32(0x0C0D0E0F, 0x08090A0B, 0x04050607, 0x00010203);
    SwapAvx512(p, units * 4, order);
}

}  // namespace

const ByteSwapKernels KernelTables<ByteSwapKernels>::sse2 = {
    .units16 = Swap16Sse2,
    .units32 = Swap32Sse2,
};

const ByteSwapKernels KernelTables<ByteSwapKernels>::avx2 = {
    .units16 = Swap16Avx2,
    .units32 = Swap32Avx2,
};

const ByteSwapKernels KernelTables<ByteSwapKernels>::avx512 = {
    .units16 = Swap16Avx512,
    .units32 = Swap32Avx512,
};

}  // namespace ovix::kernels

#endif
