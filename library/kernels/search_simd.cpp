// Finding where a match may begin, 64 places at a time, for SSE2, AVX2 and AVX-512: the
// filter's tests as masks of a block, in one body stamped for each instruction set.
#include "library/kernels/byte_planes.h"
#include "library/kernels/compare.h"
#include "library/kernels/search.h"

#if OVIX_KERNELS_X86
#include <immintrin.h>

namespace ovix::kernels {

namespace {

// Bit i of each mask stands for the place p + i of a block at p.
struct BlockMasks {
    uint64_t zero;   // a zero byte
    uint64_t odd;    // a lead byte of an overlong form or of a value above U+10FFFF
    uint64_t first;  // one of the first bytes (with its second byte)
    uint64_t near;   // zero or not ASCII, at p + i
    uint64_t far;    // zero or not ASCII, at p + distance + i
    uint64_t farEq;  // one of the far bytes at p + distance + i
};

// The filter's bytes spread over a vector each, made once per search.
#define OVIX_SPREAD(Name, Vector)              \
    struct Name {                              \
        Vector first[SearchFilter::kMaxFirst]; \
        Vector second[SearchFilter::kMaxFirst];\
        Vector far[2];                         \
    };

OVIX_SPREAD(SpreadSse2, __m128i)
OVIX_SPREAD(SpreadAvx2, __m256i)
OVIX_SPREAD(SpreadAvx512, __m512i)

#undef OVIX_SPREAD

// Places whose window of `distance` + 1 bytes holds a bit of `near` or (placed
// `distance` on) of `far`: the bits of the 128 bytes from p, each spread over the
// `distance` places before it.
inline uint64_t WindowHolds(uint64_t near, uint64_t far, size_t distance) {
    using Wide = unsigned __int128;
    Wide bits = Wide{near} | Wide{far} << distance;
    size_t covered = 1;
    while (covered * 2 <= distance + 1) {
        bits |= bits >> covered;
        covered *= 2;
    }
    if (covered < distance + 1) bits |= bits >> (distance + 1 - covered);
    return static_cast<uint64_t>(bits);
}

// The places of one block that the filter lets pass, or that hold a zero.
inline uint64_t Passing(const BlockMasks& m, const SearchFilter& filter) {
    uint64_t first = m.first;
    if (filter.distance != 0 && first != 0) {
        uint64_t unclear = (m.near | m.far) == 0 ? 0 : WindowHolds(m.near, m.far, filter.distance);
        first &= unclear | m.farEq;
    }
    return m.zero | m.odd | first;
}

// Bytes read for a block at p: 64 places, the byte after the last, and the far bytes.
inline size_t BlockReach(const SearchFilter& filter) {
    return 64 + (filter.distance > 0 ? filter.distance : 1);
}

// SSE2 and AVX2: the masks part by part, `Width` bytes each.
#define OVIX_PART_MASKS(Name, Target, Vector, Spread, Width, Load, Set1, And, Or, CmpEq, MoveMask,      \
                        Zero, SignedGt)                                                        \
    Target __attribute__((no_sanitize_address, always_inline)) inline BlockMasks Name(          \
        const uint8_t* p, const SearchFilter& filter, const Spread& spread) {           \
        BlockMasks m{};                                                                        \
        const Vector zero = Zero();                                                            \
        for (int at = 0; at < 64; at += Width) {                                               \
            Vector v = Load(p + at);                                                           \
            Vector isZero = CmpEq(v, zero);                                                    \
            Vector odd = Or(Or(CmpEq(And(v, Set1(0xFE)), Set1(0xC0)),                          \
                               CmpEq(And(v, Set1(0xEF)), Set1(0xE0))),                         \
                            CmpEq(And(v, Set1(0xFC)), Set1(0xF4)));                            \
            Vector first = zero;                                                               \
            for (int i = 0; i < filter.firstCount; ++i) {                                      \
                Vector here = CmpEq(v, spread.first[i]);                                       \
                if (filter.second[i] != 0) {                                                   \
                    here = And(here, CmpEq(Load(p + at + 1), spread.second[i]));               \
                }                                                                              \
                first = Or(first, here);                                                       \
            }                                                                                  \
            /* Signed, a byte of 0x01-0x7F is above 0; anything else is not. */              \
            Vector near = CmpEq(SignedGt(v, zero), zero);                                      \
            m.zero |= MoveMask(isZero) << at;                                                  \
            m.odd |= MoveMask(odd) << at;                                                      \
            m.first |= MoveMask(first) << at;                                                  \
            m.near |= MoveMask(near) << at;                                                    \
            if (filter.distance != 0) {                                                        \
                Vector w = Load(p + at + filter.distance);                                     \
                m.far |= MoveMask(CmpEq(SignedGt(w, zero), zero)) << at;                       \
                m.farEq |= MoveMask(Or(CmpEq(w, spread.far[0]), CmpEq(w, spread.far[1]))) << at; \
            }                                                                                  \
        }                                                                                      \
        return m;                                                                              \
    }

OVIX_TARGET_SSE2 __attribute__((always_inline)) inline __m128i LoadSse2(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
OVIX_TARGET_SSE2 __attribute__((always_inline)) inline __m128i Set1Sse2(int c) {
    return _mm_set1_epi8(static_cast<char>(c));
}
OVIX_TARGET_SSE2 __attribute__((always_inline)) inline uint64_t MoveMaskSse2(__m128i v) {
    return static_cast<uint16_t>(_mm_movemask_epi8(v));
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i LoadAvx2(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i Set1Avx2(int c) {
    return _mm256_set1_epi8(static_cast<char>(c));
}
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline uint64_t MoveMaskAvx2(__m256i v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
}

OVIX_PART_MASKS(MasksSse2, OVIX_TARGET_SSE2, __m128i, SpreadSse2, 16, LoadSse2, Set1Sse2, _mm_and_si128,
                _mm_or_si128, _mm_cmpeq_epi8, MoveMaskSse2, _mm_setzero_si128, _mm_cmpgt_epi8)
OVIX_PART_MASKS(MasksAvx2, OVIX_TARGET_AVX2, __m256i, SpreadAvx2, 32, LoadAvx2, Set1Avx2, _mm256_and_si256,
                _mm256_or_si256, _mm256_cmpeq_epi8, MoveMaskAvx2, _mm256_setzero_si256,
                _mm256_cmpgt_epi8)

#undef OVIX_PART_MASKS

OVIX_TARGET_AVX512 __attribute__((always_inline)) inline uint64_t MaskedEqAvx512(__m512i v,
                                                                                int mask,
                                                                                int value) {
    return _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(static_cast<char>(mask))),
                                  _mm512_set1_epi8(static_cast<char>(value)));
}

OVIX_TARGET_AVX512 __attribute__((always_inline)) inline __m512i Set1Avx512(int c) {
    return _mm512_set1_epi8(static_cast<char>(c));
}

// The zero bytes of an aligned block.
OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
ZeroAlignedSse2(const uint8_t* p) {
    uint64_t out = 0;
    for (int at = 0; at < 64; at += 16) {
        __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(p + at));
        out |= MoveMaskSse2(_mm_cmpeq_epi8(v, _mm_setzero_si128())) << at;
    }
    return out;
}

OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
ZeroAlignedAvx2(const uint8_t* p) {
    uint64_t out = 0;
    for (int at = 0; at < 64; at += 32) {
        __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(p + at));
        out |= MoveMaskAvx2(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())) << at;
    }
    return out;
}

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
ZeroAlignedAvx512(const uint8_t* p) {
    __m512i v = _mm512_load_si512(p);
    return _mm512_testn_epi8_mask(v, v);
}

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline BlockMasks
MasksAvx512(const uint8_t* p, const SearchFilter& filter, const SpreadAvx512& spread) {
    BlockMasks m{};
    __m512i v = _mm512_loadu_si512(p);
    m.zero = _mm512_testn_epi8_mask(v, v);
    m.odd = MaskedEqAvx512(v, 0xFE, 0xC0) | MaskedEqAvx512(v, 0xEF, 0xE0) |
            MaskedEqAvx512(v, 0xFC, 0xF4);
    for (int i = 0; i < filter.firstCount; ++i) {
        __mmask64 here = _mm512_cmpeq_epi8_mask(v, spread.first[i]);
        if (filter.second[i] != 0) {
            here = _mm512_mask_cmpeq_epi8_mask(here, _mm512_loadu_si512(p + 1), spread.second[i]);
        }
        m.first |= here;
    }
    m.near = ~_mm512_cmpgt_epi8_mask(v, _mm512_setzero_si512());
    if (filter.distance != 0) {
        __m512i w = _mm512_loadu_si512(p + filter.distance);
        m.far = ~_mm512_cmpgt_epi8_mask(w, _mm512_setzero_si512());
        m.farEq = _mm512_cmpeq_epi8_mask(w, spread.far[0]) | _mm512_cmpeq_epi8_mask(w, spread.far[1]);
    }
    return m;
}

// Blocks while their reads are safe: inside the page of the place, or with no zero
// before that page ends (then the text goes on into the next page). The last two
// aligned blocks of the page tell, and the plain loop takes over before a zero.
#define OVIX_FIND_CANDIDATE(Name, Target, Spread, Set1, Masks, ZeroAligned)                     \
    Target __attribute__((no_sanitize_address)) const uint8_t* Name(                            \
        const uint8_t* p, const uint8_t* end, const SearchFilter& filter) {                     \
        Spread spread;                                                                  \
        for (int i = 0; i < filter.firstCount; ++i) {                                           \
            spread.first[i] = Set1(filter.first[i]);                                            \
            spread.second[i] = Set1(filter.second[i]);                                          \
        }                                                                                       \
        spread.far[0] = Set1(filter.far[0]);                                                    \
        spread.far[1] = Set1(filter.far[1]);                                                    \
        const size_t reach = BlockReach(filter);                                                \
        while (p < end) {                                                                       \
            if (!InOnePage(p, reach)) {                                                         \
                uintptr_t pageEnd = (reinterpret_cast<uintptr_t>(p) | 4095) + 1;                \
                const uint8_t* tail = reinterpret_cast<const uint8_t*>(pageEnd - 128);          \
                unsigned __int128 zeros = ZeroAligned(tail) |                                   \
                                          static_cast<unsigned __int128>(ZeroAligned(tail + 64)) \
                                              << 64;                                            \
                if ((zeros >> (p - tail)) != 0) {                                               \
                    return KernelTables<SearchKernels>::plain.findCandidate(p, end, filter);    \
                }                                                                               \
            }                                                                                   \
            uint64_t passing = Passing(Masks(p, filter, spread), filter);                       \
            if (static_cast<size_t>(end - p) < 64) passing &= BitsBelow(static_cast<int>(end - p));             \
            if (passing != 0) return p + __builtin_ctzll(passing);                              \
            p += 64;                                                                            \
        }                                                                                       \
        return end;                                                                             \
    }

OVIX_FIND_CANDIDATE(FindSse2, OVIX_TARGET_SSE2, SpreadSse2, Set1Sse2, MasksSse2, ZeroAlignedSse2)
OVIX_FIND_CANDIDATE(FindAvx2, OVIX_TARGET_AVX2, SpreadAvx2, Set1Avx2, MasksAvx2, ZeroAlignedAvx2)
OVIX_FIND_CANDIDATE(FindAvx512, OVIX_TARGET_AVX512, SpreadAvx512, Set1Avx512, MasksAvx512,
                    ZeroAlignedAvx512)

#undef OVIX_FIND_CANDIDATE

}  // namespace

const SearchKernels KernelTables<SearchKernels>::sse2 = {
    .findCandidate = FindSse2,
};

const SearchKernels KernelTables<SearchKernels>::avx2 = {
    .findCandidate = FindAvx2,
};

const SearchKernels KernelTables<SearchKernels>::avx512 = {
    .findCandidate = FindAvx512,
};

}  // namespace ovix::kernels

#endif
