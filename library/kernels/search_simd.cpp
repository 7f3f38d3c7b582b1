// Finding where a match may begin, 64 places at a time, for SSE2, AVX2 and AVX-512: the
// filter's tests as masks of a block, in one body stamped for each instruction set.
#include "library/kernels/byte_planes.h"
#include "library/kernels/compare.h"
#include "library/kernels/search.h"

#if OVIX_KERNELS_X86
#include <immintrin.h>

namespace ovix::kernels {

namespace {

// Places whose window of `distance` + 1 bytes holds a bit of `near` or (placed
// `distance` on) of `far`: the bits of the 128 bytes from a block, each spread over the
// `distance` places before it.
inline uint64_t WindowHolds(uint64_t near, uint64_t far, size_t distance) {
    using Wide = unsigned __int128;
    // `far` holds bytes from p + distance, so shifting it by `distance` sets each bit at its place
    // counted from p; together they cover places 0 to 63 + distance, which 128 bits hold since
    // distance is at most 63.
    Wide bits = Wide{near} | Wide{far} << distance;
    size_t covered = 1;
    // Doubling: after each pass bit i tells whether any of the `covered` places from i has a bit,
    // and the loop ends with `covered` the largest power of two not above distance + 1.
    while (covered * 2 <= distance + 1) {
        bits |= bits >> covered;
        covered *= 2;
    }
    // A last shift by the shortfall overlaps two windows to reach distance + 1: with distance 5,
    // covered stops at 4, and a shift by 2 joins places i..i+3 and i+2..i+5 into i..i+5.
    if (covered < distance + 1) bits |= bits >> (distance + 1 - covered);
    // Only the block's 64 places are kept; the upper bits were there only to feed them.
    return static_cast<uint64_t>(bits);
}

// Bytes read for a block at p: 64 places, the byte after the last, the far bytes and the
// two first bytes of each next character.
inline size_t BlockReach(const SearchFilter& filter) {
    // Counts the bytes beyond the block's 64 that its loads touch: the second-byte loads at p + 1
    // need one, the far loads at p + distance need distance, and a stage's second-byte loads at
    // its distance + 1 need that many.
    size_t beyond = 1;
    if (filter.distance > beyond) beyond = filter.distance;
    // A stage whose distance is 0 adds only 1, so unset stages leave the count alone. Example:
    // distance 10 and stages {3, 6} give max(1, 10, 4, 7) = 10 and a reach of 74.
    for (size_t distance : filter.nextDistance) {
        if (distance + 1 > beyond) beyond = distance + 1;
    }
    // With distance at most 63 and stage distances at most 8 the reach is at most 127, so the
    // block's own zero mask and one taken at p + reach - 64 cover every byte read, and a block
    // reaching past a page end starts inside that page's last 128 bytes.
    return 64 + beyond;
}

// The masks of 64 bytes from p, bit i for byte i, for each instruction set: bytes equal
// to each of a vector's, zeros, bytes of 0xC0 and above, bytes whose `mask` bits are
// `value`, and bytes that are zero or not ASCII.

OVIX_TARGET_SSE2 __attribute__((always_inline)) inline __m128i LoadSse2(const uint8_t* p) {
    // Unaligned load: blocks start wherever the text does.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// The cast keeps the byte's bit pattern, so 0xC0 and other values above 127 broadcast as
// themselves.
OVIX_TARGET_SSE2 __attribute__((always_inline)) inline __m128i Set1Sse2(int c) {
    return _mm_set1_epi8(static_cast<char>(c));
}
// Bit i is the top bit of byte i, the form each comparison leaves its answers in.
OVIX_TARGET_SSE2 __attribute__((always_inline)) inline uint64_t BitsSse2(__m128i v) {
    return static_cast<uint16_t>(_mm_movemask_epi8(v));
}

// Four 16-byte loads at offsets 0, 16, 32 and 48, each 16-bit mask shifted to its place, so bit i
// stands for byte p + i; `expression` may use the loaded `v`.
#define OVIX_SSE2_MASK(expression)         \
    uint64_t out = 0;                      \
    for (int at = 0; at < 64; at += 16) {  \
        __m128i v = LoadSse2(p + at);      \
        out |= BitsSse2(expression) << at; \
    }                                      \
    return out;

// Each of these reads 64 bytes from p, which may run past the terminator inside its page, and is
// built without address-sanitizer checks.
OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t EqSse2(
    const uint8_t* p, __m128i bytes){OVIX_SSE2_MASK(_mm_cmpeq_epi8(v, bytes))} OVIX_TARGET_SSE2
    __attribute__((no_sanitize_address, always_inline)) inline uint64_t ZeroSse2(const uint8_t* p){
        OVIX_SSE2_MASK(_mm_cmpeq_epi8(v, _mm_setzero_si128()))} OVIX_TARGET_SSE2
    __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    AtLeastC0Sse2(const uint8_t* p){
        // SSE2 compares bytes only as signed, so unsigned v >= 0xC0 is asked as max(v, 0xC0) == v:
        // 0xC5 keeps itself and passes, 0xBF becomes 0xC0 and fails.
        OVIX_SSE2_MASK(_mm_cmpeq_epi8(_mm_max_epu8(v, Set1Sse2(0xC0)), v))} OVIX_TARGET_SSE2
    __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    MaskedEqSse2(const uint8_t* p, int mask,
                 int value){OVIX_SSE2_MASK(_mm_cmpeq_epi8(_mm_and_si128(v, Set1Sse2(mask)),
                                                          Set1Sse2(value)))} OVIX_TARGET_SSE2
    __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    NotAsciiSse2(const uint8_t* p){OVIX_SSE2_MASK(v)}
#undef OVIX_SSE2_MASK

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i LoadAvx2(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i Set1Avx2(int c) {
    return _mm256_set1_epi8(static_cast<char>(c));
}
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline uint64_t BitsAvx2(__m256i v) {
    // movemask returns an int whose sign bit is byte 31's; going through uint32_t keeps that bit
    // from spreading into the upper 32 bits of the 64-bit mask.
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
}

// Two 32-byte loads, at offsets 0 and 32.
#define OVIX_AVX2_MASK(expression)         \
    uint64_t out = 0;                      \
    for (int at = 0; at < 64; at += 32) {  \
        __m256i v = LoadAvx2(p + at);      \
        out |= BitsAvx2(expression) << at; \
    }                                      \
    return out;

OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t EqAvx2(
    const uint8_t* p, __m256i bytes){OVIX_AVX2_MASK(_mm256_cmpeq_epi8(v, bytes))} OVIX_TARGET_AVX2
    __attribute__((no_sanitize_address, always_inline)) inline uint64_t ZeroAvx2(const uint8_t* p){
        OVIX_AVX2_MASK(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()))} OVIX_TARGET_AVX2
    __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    AtLeastC0Avx2(const uint8_t* p){
        // AVX2 has no unsigned byte compare either, so the same max test as SSE2 is used.
        OVIX_AVX2_MASK(_mm256_cmpeq_epi8(_mm256_max_epu8(v, Set1Avx2(0xC0)), v))} OVIX_TARGET_AVX2
    __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    MaskedEqAvx2(const uint8_t* p, int mask,
                 int value){OVIX_AVX2_MASK(_mm256_cmpeq_epi8(_mm256_and_si256(v, Set1Avx2(mask)),
                                                             Set1Avx2(value)))} OVIX_TARGET_AVX2
    __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    NotAsciiAvx2(const uint8_t* p){OVIX_AVX2_MASK(v)}
#undef OVIX_AVX2_MASK

OVIX_TARGET_AVX512 __attribute__((always_inline)) inline __m512i Set1Avx512(int c) {
    return _mm512_set1_epi8(static_cast<char>(c));
}
OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t EqAvx512(
    const uint8_t* p, __m512i bytes) {
    // One 64-byte load, and the compare yields its 64-bit mask directly.
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), bytes);
}
OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t ZeroAvx512(
    const uint8_t* p) {
    __m512i v = _mm512_loadu_si512(p);
    // testn sets a bit where v AND v is zero, which is exactly a zero byte.
    return _mm512_testn_epi8_mask(v, v);
}
OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
AtLeastC0Avx512(const uint8_t* p) {
    // AVX-512 compares unsigned bytes directly, with no max step.
    return _mm512_cmpge_epu8_mask(_mm512_loadu_si512(p), Set1Avx512(0xC0));
}
OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
MaskedEqAvx512(const uint8_t* p, int mask, int value) {
    // The search calls this with (0xFE, 0xC0) for C0 and C1, (0xEF, 0xE0) for E0 and F0, (0xFC,
    // 0xF4) for F4 to F7, and (0xC0, 0x80) for trail bytes.
    return _mm512_cmpeq_epi8_mask(_mm512_and_si512(_mm512_loadu_si512(p), Set1Avx512(mask)),
                                  Set1Avx512(value));
}
OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
NotAsciiAvx512(const uint8_t* p) {
    // movepi8 takes each byte's top bit: the bytes of 0x80 and above.
    return _mm512_movepi8_mask(_mm512_loadu_si512(p));
}

// The zero bytes of the aligned 64-byte block at p, which never crosses a page.
#define OVIX_ZERO_ALIGNED(Name, Target, Zero)                                        \
    Target __attribute__((no_sanitize_address, always_inline)) inline uint64_t Name( \
        const uint8_t* p) {                                                          \
        return Zero(static_cast<const uint8_t*>(__builtin_assume_aligned(p, 64)));   \
    }

// When a block's reach would pass the page end, the search takes these at pageEnd - 128 and
// pageEnd - 64, joins them into 128 bits and shifts away the places before p; any zero left means
// the text ends in this page and the plain loop takes over. Example: p = pageEnd - 40 shifts by
// 88, leaving the 40 bytes from p.
OVIX_ZERO_ALIGNED(ZeroAlignedSse2, OVIX_TARGET_SSE2, ZeroSse2)
OVIX_ZERO_ALIGNED(ZeroAlignedAvx2, OVIX_TARGET_AVX2, ZeroAvx2)
OVIX_ZERO_ALIGNED(ZeroAlignedAvx512, OVIX_TARGET_AVX512, ZeroAvx512)

#undef OVIX_ZERO_ALIGNED

// A block is read while its reads are safe: inside the page of its first place, or with
// no zero before that page ends (then the text goes on into the next page). A block with
// no zero, no first character and no lead byte of another form has no candidate; a block
// with a zero anywhere in its reach goes to the plain loop, which stops reading at the
// zero.
#define OVIX_FIND_CANDIDATE(Name, Target, Vector, Set1, Eq, Zero, AtLeastC0, MaskedEq, NotAscii,   \
                            ZeroAligned)                                                           \
    Target __attribute__((no_sanitize_address)) const uint8_t* Name(                               \
        const uint8_t* p, const uint8_t* end, const SearchFilter& filter) {                        \
        Vector first[SearchFilter::kMaxFirst], second[SearchFilter::kMaxFirst];                    \
        constexpr int kStages = SearchFilter::kNextStages;                                         \
        Vector nextFirst[kStages][SearchFilter::kMaxFirst];                                        \
        Vector nextSecond[kStages][SearchFilter::kMaxFirst];                                       \
        for (int i = 0; i < SearchFilter::kMaxFirst; ++i) {                                        \
            first[i] = Set1(filter.first[i]);                                                      \
            second[i] = Set1(filter.second[i]);                                                    \
            for (int k = 0; k < kStages; ++k) {                                                    \
                nextFirst[k][i] = Set1(filter.nextFirst[k][i]);                                    \
                nextSecond[k][i] = Set1(filter.nextSecond[k][i]);                                  \
            }                                                                                      \
        }                                                                                          \
        const Vector far0 = Set1(filter.far[0]);                                                   \
        const Vector far1 = Set1(filter.far[1]);                                                   \
        const size_t reach = BlockReach(filter);                                                   \
        for (; p < end; p += 64) {                                                                 \
            if (!InOnePage(p, reach)) {                                                            \
                uintptr_t pageEnd = (reinterpret_cast<uintptr_t>(p) | 4095) + 1;                   \
                const uint8_t* tail = reinterpret_cast<const uint8_t*>(pageEnd - 128);             \
                unsigned __int128 zeros =                                                          \
                    ZeroAligned(tail) | static_cast<unsigned __int128>(ZeroAligned(tail + 64))     \
                                            << 64;                                                 \
                if ((zeros >> (p - tail)) != 0) {                                                  \
                    return KernelTables<SearchKernels>::plain.findCandidate(p, end, filter);       \
                }                                                                                  \
            }                                                                                      \
            /* Long texts come from memory: ask for them well ahead. */                            \
            __builtin_prefetch(p + 1024);                                                          \
            uint64_t zero = Zero(p);                                                               \
            uint64_t odd = 0;                                                                      \
            if (AtLeastC0(p) != 0) {                                                               \
                odd = MaskedEq(p, 0xFE, 0xC0) | MaskedEq(p, 0xEF, 0xE0) | MaskedEq(p, 0xFC, 0xF4); \
            }                                                                                      \
            uint64_t begins = 0;                                                                   \
            for (int i = 0; i < filter.firstCount; ++i) {                                          \
                uint64_t here = Eq(p, first[i]);                                                   \
                if (filter.second[i] != 0) here &= Eq(p + 1, second[i]);                           \
                begins |= here;                                                                    \
            }                                                                                      \
            if ((zero | odd | begins) == 0) continue;                                              \
            const uint8_t* stop = end - p > 64 ? p + 64 : end;                                     \
            if ((zero | Zero(p + reach - 64)) != 0) {                                              \
                const uint8_t* found =                                                             \
                    KernelTables<SearchKernels>::plain.findCandidate(p, stop, filter);             \
                if (found < stop) return found;                                                    \
                continue;                                                                          \
            }                                                                                      \
            if (begins != 0 && filter.distance != 0) {                                             \
                const uint8_t* q = p + filter.distance;                                            \
                uint64_t near = NotAscii(p);                                                       \
                uint64_t far = NotAscii(q);                                                        \
                uint64_t unclear =                                                                 \
                    (near | far) == 0 ? 0 : WindowHolds(near, far, filter.distance);               \
                begins &= unclear | Eq(q, far0) | Eq(q, far1);                                     \
            }                                                                                      \
            /* Each stage where the one before could not tell passes all after it. */              \
            uint64_t unclearBefore = 0;                                                            \
            for (int k = 0; k < kStages && begins != 0 && filter.nextDistance[k] != 0; ++k) {      \
                const uint8_t* q = p + filter.nextDistance[k];                                     \
                uint64_t unclear = MaskedEq(q, 0xC0, 0x80) | MaskedEq(q, 0xFE, 0xC0) |             \
                                   MaskedEq(q, 0xEF, 0xE0) | MaskedEq(q, 0xFC, 0xF4);              \
                uint64_t open = unclear;                                                           \
                for (int i = 0; i < filter.nextCount[k]; ++i) {                                    \
                    uint64_t here = Eq(q, nextFirst[k][i]);                                        \
                    if (filter.nextSecond[k][i] != 0) here &= Eq(q + 1, nextSecond[k][i]);         \
                    open |= here;                                                                  \
                }                                                                                  \
                begins &= unclearBefore | open;                                                    \
                unclearBefore |= unclear;                                                          \
            }                                                                                      \
            uint64_t passing = (odd | begins) & BitsBelow(static_cast<int>(stop - p));             \
            if (passing != 0) return p + __builtin_ctzll(passing);                                 \
        }                                                                                          \
        return end;                                                                                \
    }

OVIX_FIND_CANDIDATE(FindSse2, OVIX_TARGET_SSE2, __m128i, Set1Sse2, EqSse2, ZeroSse2, AtLeastC0Sse2,
                    MaskedEqSse2, NotAsciiSse2, ZeroAlignedSse2)
OVIX_FIND_CANDIDATE(FindAvx2, OVIX_TARGET_AVX2, __m256i, Set1Avx2, EqAvx2, ZeroAvx2, AtLeastC0Avx2,
                    MaskedEqAvx2, NotAsciiAvx2, ZeroAlignedAvx2)
OVIX_FIND_CANDIDATE(FindAvx512, OVIX_TARGET_AVX512, __m512i, Set1Avx512, EqAvx512, ZeroAvx512,
                    AtLeastC0Avx512, MaskedEqAvx512, NotAsciiAvx512, ZeroAlignedAvx512)

#undef OVIX_FIND_CANDIDATE

// The wildcard matcher searches short texts, file names mostly: one block of 16, 32 or
// 64 bytes from the start answers for most, so no block is aligned first. Where a block
// would reach into the next page, bytes go one at a time until it no longer does.
inline bool EndsAsciiSearch(uint8_t byte, uint8_t a, uint8_t b) {
    // The same stopping rule as the plain loop, used for the single bytes taken near a page end.
    return byte == a || byte == b || byte == 0 || byte >= 0x80;
}

// No end bound: each step either returns at a stop byte or moves on, and a zero always stops it.
// Near a page end the single steps go on until a whole block from p fits in the page again, at the
// latest at the next page's start, so a block load never enters a page the text does not reach.
#define OVIX_FIND_ASCII_BYTE(Name, Target, kBlock, Stops)                                        \
    Target __attribute__((no_sanitize_address)) const uint8_t* Name(const uint8_t* p, uint8_t a, \
                                                                    uint8_t b) {                 \
        for (;;) {                                                                               \
            if (!InOnePage(p, kBlock)) {                                                         \
                if (EndsAsciiSearch(*p, a, b)) return p;                                         \
                ++p;                                                                             \
                continue;                                                                        \
            }                                                                                    \
            uint64_t stops = Stops(p, a, b);                                                     \
            if (stops != 0) return p + __builtin_ctzll(stops);                                   \
            p += kBlock;                                                                         \
        }                                                                                        \
    }

// The block's bytes that end the search, bit i for byte i: the top bit of a byte above
// ASCII is its own mark.
OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
AsciiStopsSse2(const uint8_t* p, uint8_t a, uint8_t b) {
    __m128i v = LoadSse2(p);
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(v, Set1Sse2(a)), _mm_cmpeq_epi8(v, Set1Sse2(b)));
    // OR-ing v itself lays each byte's top bit into the mask, so bytes of 0x80 and above stop the
    // search without a compare; the zero compare gives all-ones lanes for zero bytes.
    hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), v));
    return BitsSse2(hits);
}
OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
AsciiStopsAvx2(const uint8_t* p, uint8_t a, uint8_t b) {
    __m256i v = LoadAvx2(p);
    __m256i hits =
        _mm256_or_si256(_mm256_cmpeq_epi8(v, Set1Avx2(a)), _mm256_cmpeq_epi8(v, Set1Avx2(b)));
    // Same as SSE2, over 32 bytes; BitsAvx2 keeps the mask at 32 bits.
    hits = _mm256_or_si256(hits, _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()), v));
    return BitsAvx2(hits);
}
OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
AsciiStopsAvx512(const uint8_t* p, uint8_t a, uint8_t b) {
    __m512i v = _mm512_loadu_si512(p);
    // Four masks ORed: a, b, zero bytes through testn, and top bits through movepi8.
    return _mm512_cmpeq_epi8_mask(v, Set1Avx512(a)) | _mm512_cmpeq_epi8_mask(v, Set1Avx512(b)) |
           _mm512_testn_epi8_mask(v, v) | _mm512_movepi8_mask(v);
}

// One vector per step, of 16, 32 or 64 bytes, and ctz picks the first stop in it.
OVIX_FIND_ASCII_BYTE(FindAsciiByteSse2, OVIX_TARGET_SSE2, 16, AsciiStopsSse2)
OVIX_FIND_ASCII_BYTE(FindAsciiByteAvx2, OVIX_TARGET_AVX2, 32, AsciiStopsAvx2)
OVIX_FIND_ASCII_BYTE(FindAsciiByteAvx512, OVIX_TARGET_AVX512, 64, AsciiStopsAvx512)

#undef OVIX_FIND_ASCII_BYTE

}  // namespace

// FindSse2 builds the filter's byte vectors once, then for each 64-place block masks zeros, odd
// lead bytes (looked for only when some byte is at least 0xC0) and first characters. A block with
// none of these is skipped, and one with a zero in its reach goes to the plain loop, bounded to
// its 64 places. In the rest the far and stage tests narrow the first characters, and the lowest
// passing place below `end` is returned.
const SearchKernels KernelTables<SearchKernels>::sse2 = {
    .findCandidate = FindSse2,
    .findAsciiByte = FindAsciiByteSse2,
};

// In the far test, a place whose window of distance + 1 bytes holds a byte of 0x80 or above stays
// a candidate whatever its far byte, as in FarPasses. In the stage test, a trail or odd lead byte
// at one stage keeps the place through every later stage.
const SearchKernels KernelTables<SearchKernels>::avx2 = {
    .findCandidate = FindAvx2,
    .findAsciiByte = FindAsciiByteAvx2,
};

// FindAvx512 computes each mask with one 64-byte load.
const SearchKernels KernelTables<SearchKernels>::avx512 = {
    .findCandidate = FindAvx512,
    .findAsciiByte = FindAsciiByteAvx512,
};

}  // namespace ovix::kernels

#endif
