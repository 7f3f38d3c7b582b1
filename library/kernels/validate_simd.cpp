// The strict UTF-8 check a block at a time, for SSE2, AVX2 and AVX-512. SSE2 reads each
// block as bit planes; AVX2 checks every byte against the three before it in vectors,
// which runs several times faster, and AVX-512 takes the same body.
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
__attribute__((always_inline)) inline int WellFormedBytes(const BytePlanes<8>& planes) {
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

// SSE2 has no byte shift across vectors to set each byte beside the ones before it, so
// its blocks are read as planes: four blocks at a time while the text stays ASCII, then
// one at a time.
OVIX_TARGET_SSE2 const uint8_t* WellFormedSse2(const uint8_t* p, const uint8_t* limit) {
    bool ascii = true;
    while (limit - p >= kPlaneBlock) {
        if (ascii && limit - p >= kAsciiStride && AsciiStrideSse2(p)) {
            p += kAsciiStride;
            continue;
        }
        ascii = PlanesSse2<1>(p).plane[0] == 0;
        int taken = ascii ? kPlaneBlock : WellFormedBytes(PlanesSse2<8>(p));
        if (taken == 0) break;
        p += taken;
    }
    return p;
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i EveryByte(int value) {
    return _mm256_set1_epi8(static_cast<char>(value));
}

// With 32-byte vectors every byte is checked against the three bytes before it, the
// last ones of the vector before included, so no character is cut at a block's edge
// while the text goes on. Nonzero bytes in the answer mark ill-formed ones:
//   a trail byte where no lead claims one, or a claim that finds no trail byte;
//   a byte that begins no character (C0, C1, F5-FF);
//   a second byte outside the narrower range of E0, ED, F0 or F4.
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i IllFormedBytesAvx2(__m256i v,
                                                                                __m256i before) {
    __m256i joined = _mm256_permute2x128_si256(before, v, 0x21);
    __m256i back1 = _mm256_alignr_epi8(v, joined, 15);
    __m256i back2 = _mm256_alignr_epi8(v, joined, 14);
    __m256i back3 = _mm256_alignr_epi8(v, joined, 13);
    // A lead claims the byte 1, 2 or 3 places on when it is at least C0, E0 or F0.
    __m256i claims = _mm256_or_si256(
        _mm256_or_si256(_mm256_subs_epu8(back1, EveryByte(0xBF)), _mm256_subs_epu8(back2, EveryByte(0xDF))),
        _mm256_subs_epu8(back3, EveryByte(0xEF)));
    __m256i unclaimed = _mm256_cmpeq_epi8(claims, _mm256_setzero_si256());
    __m256i trail = _mm256_cmpgt_epi8(EveryByte(0xC0), v);  // as signed bytes: 80-BF
    __m256i wrong = _mm256_cmpeq_epi8(trail, unclaimed);
    wrong = _mm256_or_si256(wrong, _mm256_subs_epu8(v, EveryByte(0xF4)));
    wrong = _mm256_or_si256(
        wrong, _mm256_cmpeq_epi8(_mm256_and_si256(v, EveryByte(0xFE)), EveryByte(0xC0)));
    __m256i below = _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(back1, EveryByte(0xE0)), _mm256_cmpgt_epi8(EveryByte(0xA0), v)),
        _mm256_and_si256(_mm256_cmpeq_epi8(back1, EveryByte(0xF0)), _mm256_cmpgt_epi8(EveryByte(0x90), v)));
    __m256i above = _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(back1, EveryByte(0xED)), _mm256_cmpgt_epi8(v, EveryByte(0x9F))),
        _mm256_and_si256(_mm256_cmpeq_epi8(back1, EveryByte(0xF4)), _mm256_cmpgt_epi8(v, EveryByte(0x8F))));
    return _mm256_or_si256(wrong, _mm256_or_si256(below, above));
}

// Nonzero where a lead among the last three bytes of `v` claims bytes past it.
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i ClaimsPastAvx2(__m256i v) {
    const __m256i lowest = _mm256_setr_epi8(
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF), static_cast<char>(0xDF),
        static_cast<char>(0xBF));
    return _mm256_subs_epu8(v, lowest);
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline bool NoneSetAvx2(__m256i v) {
    return _mm256_testz_si256(v, v) != 0;
}

// The start of the character that holds `at`, or that a lead before `at` begins and
// `at` would cut: a character start at or before `at`, never before `start`.
const uint8_t* CharacterStartAt(const uint8_t* start, const uint8_t* at) {
    for (int back = 1; back <= 3 && back <= at - start; ++back) {
        uint8_t byte = at[-back];
        if (byte < 0x80) break;
        if (byte >= 0xC0) {
            int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return back < length ? at - back : at;
        }
    }
    return at;
}

// Blocks of two vectors, each byte checked against the bytes before it; a block of
// ASCII only needs no character before it to be cut, and is taken with the next three
// when they are ASCII too. At the first block with anything ill-formed, or at the end,
// the answer steps back to the start of the character that reaches into it.
#define OVIX_WELL_FORMED_VECTORS(Name, Target)                                                   \
    Target const uint8_t* Name(const uint8_t* p, const uint8_t* limit) {                          \
        const uint8_t* start = p;                                                                 \
        __m256i before = _mm256_setzero_si256();                                                  \
        while (limit - p >= kPlaneBlock) {                                                        \
            __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));                  \
            __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));             \
            if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0) {                               \
                if (!NoneSetAvx2(ClaimsPastAvx2(before))) break;                                  \
                p += kPlaneBlock;                                                                 \
                while (limit - p >= kAsciiStride && AsciiStrideAvx2(p)) p += kAsciiStride;        \
                before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 32));            \
                continue;                                                                         \
            }                                                                                     \
            if (!NoneSetAvx2(_mm256_or_si256(IllFormedBytesAvx2(a, before),                       \
                                             IllFormedBytesAvx2(b, a)))) {                        \
                break;                                                                            \
            }                                                                                     \
            before = b;                                                                           \
            p += kPlaneBlock;                                                                     \
        }                                                                                         \
        return CharacterStartAt(start, p);                                                        \
    }

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline bool AsciiStrideAvx2(const uint8_t* p) {
    __m256i any = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    for (int part = 1; part < kAsciiStride / 32; ++part) {
        any = _mm256_or_si256(any,
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * part)));
    }
    return _mm256_movemask_epi8(any) == 0;
}

// AVX-512 takes the AVX2 body: its level checks for everything AVX2 has.
OVIX_WELL_FORMED_VECTORS(WellFormedAvx2, OVIX_TARGET_AVX2)
OVIX_WELL_FORMED_VECTORS(WellFormedAvx512, OVIX_TARGET_AVX512)

#undef OVIX_WELL_FORMED_VECTORS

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
