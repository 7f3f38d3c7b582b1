// 64 bytes seen as bit planes: plane k holds bit k of every byte, byte i in bit i. Any
// byte class is then a few logical operations on 64-bit words, the same for every
// instruction set, and a class's neighbours are a shift away. Only the loads differ.
#ifndef OVIX_KERNELS_BYTE_PLANES_H
#define OVIX_KERNELS_BYTE_PLANES_H

#include <cstdint>

#include "library/kernels/instruction_sets.h"

#if OVIX_KERNELS_X86
#include <immintrin.h>
#endif

namespace ovix::kernels {

constexpr int kPlaneBlock = 64;

// plane[0] is the top bit (0x80), plane[1] the next, down to plane[kCount - 1].
template <int kCount>
struct BytePlanes {
    uint64_t plane[kCount];
};

// The bytes below `bit` as a mask; 64 gives all of them.
inline uint64_t BitsBelow(int bit) {
    return bit >= 64 ? ~uint64_t{0} : (uint64_t{1} << bit) - 1;
}

#if OVIX_KERNELS_X86

template <int kCount>
OVIX_TARGET_SSE2 __attribute__((always_inline)) inline BytePlanes<kCount> PlanesSse2(
    const uint8_t* p) {
    BytePlanes<kCount> out{};
    for (int part = 0; part < 4; ++part) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        for (int k = 0; k < kCount; ++k) {
            out.plane[k] |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(v))} << (16 * part);
            v = _mm_add_epi8(v, v);  // the next bit down becomes the sign
        }
    }
    return out;
}

template <int kCount>
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline BytePlanes<kCount> PlanesAvx2(
    const uint8_t* p) {
    BytePlanes<kCount> out{};
    for (int part = 0; part < 2; ++part) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * part));
        for (int k = 0; k < kCount; ++k) {
            out.plane[k] |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(v))} << (32 * part);
            v = _mm256_add_epi8(v, v);
        }
    }
    return out;
}

template <int kCount>
OVIX_TARGET_AVX512 __attribute__((always_inline)) inline BytePlanes<kCount> PlanesAvx512(
    const uint8_t* p) {
    BytePlanes<kCount> out{};
    __m512i v = _mm512_loadu_si512(p);
    for (int k = 0; k < kCount; ++k) {
        out.plane[k] = _mm512_movepi8_mask(v);
        v = _mm512_add_epi8(v, v);
    }
    return out;
}

#endif

}  // namespace ovix::kernels

#endif
