// Character counting a block at a time, for SSE2, AVX2 and AVX-512: one body per
// counter, stamped for each instruction set with its loads.
#include "library/kernels/byte_planes.h"
#include "library/kernels/count.h"

#if OVIX_KERNELS_X86
#include <immintrin.h>

namespace ovix::kernels {

namespace {

// Characters the steps would count in a block that begins one, when every byte that a
// first byte declares as its trail is a trail byte: then the steps land on exactly the
// bytes no first byte claims. Returns the bytes taken (less than 64 when the last
// character goes on past the block) or 0 when the block needs the plain steps.
int StepBlock(const BytePlanes<4>& b, uint32_t& count) {
    uint64_t trail = b.plane[0] & ~b.plane[1];
    uint64_t lead = b.plane[0] & b.plane[1];
    uint64_t longer = lead & b.plane[2];
    uint64_t four = longer & b.plane[3];
    uint64_t claimed = lead << 1 | longer << 2 | four << 3;
    if ((claimed & ~trail) != 0) return 0;
    uint64_t cutLead =
        (lead & uint64_t{1} << 63) | (longer & uint64_t{3} << 62) | (four & uint64_t{7} << 61);
    int taken = cutLead == 0 ? 64 : 63 - __builtin_clzll(cutLead);
    count += static_cast<uint32_t>(__builtin_popcountll(~claimed & BitsBelow(taken)));
    return taken;
}

// Bit i of a block's masks stands for byte i; only bytes in `valid` count.
inline uint64_t CountUpToZero(uint64_t zero, uint64_t nonTrail, uint64_t valid, bool& done) {
    zero &= valid;
    nonTrail &= valid;
    if (zero != 0) {
        done = true;
        nonTrail &= (zero & (~zero + 1)) - 1;  // below the first zero
    }
    return static_cast<uint64_t>(__builtin_popcountll(nonTrail));
}

// The string's first block starts at the aligned address below it; aligned blocks never
// cross a page, so the bytes read beyond the string can always be read. They are not
// the string's, hence no address checking in these functions.
#define OVIX_NON_TRAIL_COUNTER(Name, Target, Masks)                               \
    Target __attribute__((no_sanitize_address)) uint64_t Name(const uint8_t* s) { \
        uintptr_t address = reinterpret_cast<uintptr_t>(s);                       \
        uintptr_t block = address & ~uintptr_t{63};                               \
        uint64_t valid = ~uint64_t{0} << (address - block);                       \
        uint64_t count = 0;                                                       \
        for (bool done = false; !done; block += 64, valid = ~uint64_t{0}) {       \
            uint64_t zero, nonTrail;                                              \
            Masks(reinterpret_cast<const uint8_t*>(block), zero, nonTrail);       \
            count += CountUpToZero(zero, nonTrail, valid, done);                  \
        }                                                                         \
        return count;                                                             \
    }

OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline void MasksSse2(
    const uint8_t* p, uint64_t& zero, uint64_t& nonTrail) {
    zero = nonTrail = 0;
    const __m128i lastTrail = _mm_set1_epi8(static_cast<char>(0xBF));
    for (int part = 0; part < 4; ++part) {
        __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        uint64_t z =
            static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
        uint64_t n = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, lastTrail)));
        zero |= z << (16 * part);
        nonTrail |= n << (16 * part);
    }
}

OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline void MasksAvx2(
    const uint8_t* p, uint64_t& zero, uint64_t& nonTrail) {
    zero = nonTrail = 0;
    const __m256i lastTrail = _mm256_set1_epi8(static_cast<char>(0xBF));
    for (int part = 0; part < 2; ++part) {
        __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(p + 32 * part));
        uint64_t z = static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
        uint64_t n = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(v, lastTrail)));
        zero |= z << (32 * part);
        nonTrail |= n << (32 * part);
    }
}

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline void MasksAvx512(
    const uint8_t* p, uint64_t& zero, uint64_t& nonTrail) {
    __m512i v = _mm512_load_si512(p);
    zero = _mm512_testn_epi8_mask(v, v);
    nonTrail = _mm512_cmpgt_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xBF)));
}

OVIX_NON_TRAIL_COUNTER(NonTrailSse2, OVIX_TARGET_SSE2, MasksSse2)
OVIX_NON_TRAIL_COUNTER(NonTrailAvx2, OVIX_TARGET_AVX2, MasksAvx2)
OVIX_NON_TRAIL_COUNTER(NonTrailAvx512, OVIX_TARGET_AVX512, MasksAvx512)

#undef OVIX_NON_TRAIL_COUNTER

// Whole blocks from `p` while they fit below `bound`; returns where the first block the
// plain steps must take begins.
#define OVIX_STEP_COUNTER(Name, Target, Planes)                                           \
    Target const uint8_t* Name(const uint8_t* p, const uint8_t* bound, uint32_t& count) { \
        while (bound - p >= kPlaneBlock) {                                                \
            if (Planes<1>(p).plane[0] == 0) {                                             \
                count += kPlaneBlock;                                                     \
                p += kPlaneBlock;                                                         \
                continue;                                                                 \
            }                                                                             \
            int taken = StepBlock(Planes<4>(p), count);                                   \
            if (taken == 0) break;                                                        \
            p += taken;                                                                   \
        }                                                                                 \
        return p;                                                                         \
    }

OVIX_STEP_COUNTER(StepSse2, OVIX_TARGET_SSE2, PlanesSse2)
OVIX_STEP_COUNTER(StepAvx2, OVIX_TARGET_AVX2, PlanesAvx2)
OVIX_STEP_COUNTER(StepAvx512, OVIX_TARGET_AVX512, PlanesAvx512)

#undef OVIX_STEP_COUNTER

}  // namespace

const CountKernels KernelTables<CountKernels>::sse2 = {
    .nonTrailBytes = NonTrailSse2,
    .stepBlocks = StepSse2,
};

const CountKernels KernelTables<CountKernels>::avx2 = {
    .nonTrailBytes = NonTrailAvx2,
    .stepBlocks = StepAvx2,
};

const CountKernels KernelTables<CountKernels>::avx512 = {
    .nonTrailBytes = NonTrailAvx512,
    .stepBlocks = StepAvx512,
};

}  // namespace ovix::kernels

#endif
