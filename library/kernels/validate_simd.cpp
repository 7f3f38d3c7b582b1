// The strict UTF-8 check a block at a time, for SSE2, AVX2 and AVX-512: one body, stamped
// for each instruction set with its loads.
#include "library/kernels/byte_planes.h"
#include "library/kernels/validate.h"

#if OVIX_KERNELS_X86
#include <immintrin.h>

namespace ovix::kernels {

namespace {

// The bytes of a block that begins a character, when the block holds well-formed
// characters alone: 64, or less when its last character goes on past it (the bytes up
// to that character's lead). 0 when anything in it may be ill-formed.
//
// A trail byte must stand exactly where a lead claims one, and each lead must be one
// that begins a shortest form of at most U+10FFFF; four leads further narrow the byte
// after them. A lead whose narrowed byte lies past the block is the cut character.
int WellFormedBytes(const BytePlanes<8>& planes) {
    const uint64_t* b = planes.plane;  // b[0] holds 0x80 of every byte, b[7] holds 0x01
    uint64_t trail = b[0] & ~b[1];
    uint64_t lead = b[0] & b[1];
    uint64_t two = lead & ~b[2];
    uint64_t three = lead & b[2] & ~b[3];
    uint64_t four = lead & b[2] & b[3];  // F0-FF
    uint64_t lowNibbleZero = ~(b[4] | b[5] | b[6] | b[7]);

    uint64_t bad = (two & ~(b[3] | b[4] | b[5] | b[6]))    // C0, C1: always overlong
                   | (four & (b[4] | (b[5] & (b[6] | b[7]))));  // F5-FF
    uint64_t e0 = three & lowNibbleZero;
    uint64_t ed = three & b[4] & b[5] & ~b[6] & b[7];
    uint64_t f0 = four & lowNibbleZero;
    uint64_t f4 = four & ~b[4] & b[5] & ~b[6] & ~b[7];
    uint64_t fromA0 = b[2];         // a trail byte A0-BF
    uint64_t from90 = b[2] | b[3];  // a trail byte 90-BF
    bad |= (e0 << 1) & ~fromA0;     // E0 80-9F: overlong
    bad |= (ed << 1) & fromA0;      // ED A0-BF: a surrogate
    bad |= (f0 << 1) & ~from90;     // F0 80-8F: overlong
    bad |= (f4 << 1) & from90;      // F4 90-BF: beyond U+10FFFF

    uint64_t longer = three | four;
    uint64_t claimed = lead << 1 | longer << 2 | four << 3;
    if (bad != 0 || claimed != trail) return 0;
    uint64_t cutLead =
        (lead & uint64_t{1} << 63) | (longer & uint64_t{3} << 62) | (four & uint64_t{7} << 61);
    return cutLead == 0 ? kPlaneBlock : __builtin_ctzll(cutLead);
}

// Four blocks at once, for long stretches of ASCII.
constexpr int kAsciiStride = 4 * kPlaneBlock;

OVIX_TARGET_SSE2 __attribute__((always_inline)) inline bool AsciiStrideSse2(const uint8_t* p) {
    __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    for (int part = 1; part < kAsciiStride / 16; ++part) {
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part)));
    }
    return _mm_movemask_epi8(any) == 0;
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline bool AsciiStrideAvx2(const uint8_t* p) {
    __m256i any = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    for (int part = 1; part < kAsciiStride / 32; ++part) {
        any = _mm256_or_si256(any,
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * part)));
    }
    return _mm256_movemask_epi8(any) == 0;
}

OVIX_TARGET_AVX512 __attribute__((always_inline)) inline bool AsciiStrideAvx512(const uint8_t* p) {
    __m512i any = _mm512_loadu_si512(p);
    for (int part = 1; part < kAsciiStride / 64; ++part) {
        any = _mm512_or_si512(any, _mm512_loadu_si512(p + 64 * part));
    }
    return _mm512_movepi8_mask(any) == 0;
}

// Four blocks at a time while the text stays ASCII, then one at a time; a block with
// anything but ASCII is read whole, as planes.
#define OVIX_WELL_FORMED_BLOCKS(Name, Target, Planes, AsciiStride)                  \
    Target const uint8_t* Name(const uint8_t* p, const uint8_t* limit) {            \
        bool ascii = true;                                                          \
        while (limit - p >= kPlaneBlock) {                                          \
            if (ascii && limit - p >= kAsciiStride && AsciiStride(p)) {             \
                p += kAsciiStride;                                                  \
                continue;                                                           \
            }                                                                       \
            ascii = Planes<1>(p).plane[0] == 0;                                     \
            int taken = ascii ? kPlaneBlock : WellFormedBytes(Planes<8>(p));        \
            if (taken == 0) break;                                                  \
            p += taken;                                                             \
        }                                                                           \
        return p;                                                                   \
    }

OVIX_WELL_FORMED_BLOCKS(WellFormedSse2, OVIX_TARGET_SSE2, PlanesSse2, AsciiStrideSse2)
OVIX_WELL_FORMED_BLOCKS(WellFormedAvx2, OVIX_TARGET_AVX2, PlanesAvx2, AsciiStrideAvx2)
OVIX_WELL_FORMED_BLOCKS(WellFormedAvx512, OVIX_TARGET_AVX512, PlanesAvx512, AsciiStrideAvx512)

#undef OVIX_WELL_FORMED_BLOCKS

}  // namespace

const ValidateKernels KernelTables<ValidateKernels>::sse2 = {
    .wellFormedBlocks = WellFormedSse2,
};

const ValidateKernels KernelTables<ValidateKernels>::avx2 = {
    .wellFormedBlocks = WellFormedAvx2,
};

const ValidateKernels KernelTables<ValidateKernels>::avx512 = {
    .wellFormedBlocks = WellFormedAvx512,
};

}  // namespace ovix::kernels

#endif
