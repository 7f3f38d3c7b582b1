// Comparing byte for byte, 64 bytes at a time, for SSE2, AVX2 and AVX-512: one body per
// kernel, stamped for each instruction set with its masks.
#include "library/kernels/compare.h"

#if OVIX_KERNELS_X86
#include <immintrin.h>

namespace ovix::kernels {

namespace {

// Bit i of each mask stands for byte i of the 64 read from p (and q). A comparison goes
// on over "good" bytes: 0x01-0x7F, the same in both (any byte but zero, for the prefix
// of the same bytes).

OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline __m128i FoldSse2(
    __m128i v) {
    // A-Z moved to the bottom of the signed range, where one comparison finds them.
    __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(0x80 - 'A'));
    // After adding 0x3F, 'A' (0x41) lands on -128 and 'Z' (0x5A) on -103, so bytes below -102 are
    // exactly the 26 capitals.
    __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(-128 + 26), shifted);
    // Capitals have bit 0x20 clear, so setting it adds 32: 'G' (0x47) becomes 'g' (0x67); other
    // lanes are ORed with zero and stay.
    return _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}

// Bytes of 0x01-0x7F where a and b agree.
OVIX_TARGET_SSE2 __attribute__((always_inline)) inline __m128i GoodPartSse2(__m128i a, __m128i b) {
    // The signed test a > 0 is false for zero and for 0x80-0xFF, which read as negative; together
    // with equality it makes b's byte good too.
    return _mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpgt_epi8(a, _mm_setzero_si128()));
}

OVIX_TARGET_SSE2 __attribute__((always_inline)) inline __m128i GoodFoldedPartSse2(__m128i a,
                                                                                  __m128i b) {
    // Folding keeps letters inside 0x01-0x7F and leaves other bytes as they are, so the range test
    // on folded a still rejects zero and non-ASCII bytes.
    return GoodPartSse2(FoldSse2(a), FoldSse2(b));
}

// Bytes other than zero where a and b agree.
OVIX_TARGET_SSE2 __attribute__((always_inline)) inline __m128i SameBytePartSse2(__m128i a,
                                                                                __m128i b) {
    // Lanes that are equal and where a is nonzero; b is then nonzero as well, so either string's
    // terminator stops the prefix.
    return _mm_andnot_si128(_mm_cmpeq_epi8(a, _mm_setzero_si128()), _mm_cmpeq_epi8(a, b));
}

// Four 16-byte parts, each giving `expression` of its bytes at `at`.
#define OVIX_SSE2_PARTS(expression)                                           \
    uint64_t out = 0;                                                         \
    for (int at = 0; at < 64; at += 16) {                                     \
        uint64_t bits = static_cast<uint16_t>(_mm_movemask_epi8(expression)); \
        out |= bits << at;                                                    \
    }                                                                         \
    return out;

// Uses the `at` of the loop in the PARTS macro, so it only works inside an expression handed to
// that macro; each 16-byte load is unaligned.
#define OVIX_LOAD_SSE2(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>((p) + at))

// One bit per zero byte, for ReadableSse2. Like the other block loaders here it may read bytes
// past a terminator within the page, so address checking is off for it.
OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t ZeroSse2(
    const uint8_t* p){OVIX_SSE2_PARTS(_mm_cmpeq_epi8(OVIX_LOAD_SSE2(p), _mm_setzero_si128()))}

// One bit per byte of 0x01-0x7F, for the ASCII runs.
OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    UsableSse2(const uint8_t* p){
        OVIX_SSE2_PARTS(_mm_cmpgt_epi8(OVIX_LOAD_SSE2(p), _mm_setzero_si128()))}

// Bits for good bytes of p against q; the prefix kernels invert the result so that its lowest set
// bit is the first stop.
OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    GoodSse2(const uint8_t* p,
             const uint8_t* q){OVIX_SSE2_PARTS(GoodPartSse2(OVIX_LOAD_SSE2(p), OVIX_LOAD_SSE2(q)))}

// As GoodSse2, with both blocks folded first.
OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    GoodFoldedSse2(const uint8_t* p, const uint8_t* q){
        OVIX_SSE2_PARTS(GoodFoldedPartSse2(OVIX_LOAD_SSE2(p), OVIX_LOAD_SSE2(q)))}
// Bits where the bytes are equal and nonzero, for the prefix of the same bytes.
OVIX_TARGET_SSE2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    SameByteBlockSse2(const uint8_t* p, const uint8_t* q){
        OVIX_SSE2_PARTS(SameBytePartSse2(OVIX_LOAD_SSE2(p), OVIX_LOAD_SSE2(q)))}
#undef OVIX_SSE2_PARTS

// The same signed-range fold as FoldSse2, on 32 lanes.
OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline __m256i
    FoldAvx2(__m256i v) {
    __m256i shifted = _mm256_add_epi8(v, _mm256_set1_epi8(0x80 - 'A'));
    __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 26), shifted);
    return _mm256_or_si256(v, _mm256_and_si256(upper, _mm256_set1_epi8(0x20)));
}

// As GoodPartSse2 on 32 lanes: signed a > 0 together with equality.
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i GoodPartAvx2(__m256i a, __m256i b) {
    return _mm256_and_si256(_mm256_cmpeq_epi8(a, b), _mm256_cmpgt_epi8(a, _mm256_setzero_si256()));
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i GoodFoldedPartAvx2(__m256i a,
                                                                                  __m256i b) {
    return GoodPartAvx2(FoldAvx2(a), FoldAvx2(b));
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i SameBytePartAvx2(__m256i a,
                                                                                __m256i b) {
    // andnot clears, in the equality mask, the lanes where a is zero.
    return _mm256_andnot_si256(_mm256_cmpeq_epi8(a, _mm256_setzero_si256()),
                               _mm256_cmpeq_epi8(a, b));
}

// movemask returns a signed int whose bit 31 is byte 31; the cast to uint32_t keeps it from
// sign-extending into bits 32-63, where it would mark every byte of the second half.
#define OVIX_AVX2_PARTS(expression)                                              \
    uint64_t out = 0;                                                            \
    for (int at = 0; at < 64; at += 32) {                                        \
        uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(expression)); \
        out |= bits << at;                                                       \
    }                                                                            \
    return out;

// Two 32-byte unaligned loads per 64-byte block, at offsets 0 and 32.
#define OVIX_LOAD_AVX2(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>((p) + at))

// Bit i is set when byte i from p is zero, for ReadableAvx2.
OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t ZeroAvx2(
    const uint8_t* p){OVIX_AVX2_PARTS(_mm256_cmpeq_epi8(OVIX_LOAD_AVX2(p), _mm256_setzero_si256()))}

OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    UsableAvx2(const uint8_t* p){
        OVIX_AVX2_PARTS(_mm256_cmpgt_epi8(OVIX_LOAD_AVX2(p), _mm256_setzero_si256()))}

OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    GoodAvx2(const uint8_t* p,
             const uint8_t* q){OVIX_AVX2_PARTS(GoodPartAvx2(OVIX_LOAD_AVX2(p), OVIX_LOAD_AVX2(q)))}

OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    GoodFoldedAvx2(const uint8_t* p, const uint8_t* q){
        OVIX_AVX2_PARTS(GoodFoldedPartAvx2(OVIX_LOAD_AVX2(p), OVIX_LOAD_AVX2(q)))}
OVIX_TARGET_AVX2 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
    SameByteBlockAvx2(const uint8_t* p, const uint8_t* q){
        OVIX_AVX2_PARTS(SameBytePartAvx2(OVIX_LOAD_AVX2(p), OVIX_LOAD_AVX2(q)))}
#undef OVIX_AVX2_PARTS

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline __m512i
    FoldAvx512(__m512i v) {
    // AVX-512 compares unsigned: a - 'A' is 0 for 'A' and 25 for 'Z', while bytes below 'A' wrap
    // high ('@' gives 0xFF), so below 26 picks out the capitals.
    __mmask64 upper =
        _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('A')), _mm512_set1_epi8(26));
    // The add runs only in the capital lanes; the rest are taken from v unchanged.
    return _mm512_mask_add_epi8(v, upper, v, _mm512_set1_epi8(0x20));
}

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t ZeroAvx512(
    const uint8_t* p) {
    __m512i v = _mm512_loadu_si512(p);
    // testn sets a bit where v AND v is zero, that is, where the byte is zero.
    return _mm512_testn_epi8_mask(v, v);
}

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t UsableAvx512(
    const uint8_t* p) {
    // The comparison yields the 64-bit mask directly, with no movemask step.
    return _mm512_cmpgt_epi8_mask(_mm512_loadu_si512(p), _mm512_setzero_si512());
}

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t GoodAvx512(
    const uint8_t* p, const uint8_t* q) {
    __m512i a = _mm512_loadu_si512(p);
    // Equality is tested only in lanes where a is 0x01-0x7F; the other lanes come out as zero
    // bits.
    return _mm512_mask_cmpeq_epi8_mask(_mm512_cmpgt_epi8_mask(a, _mm512_setzero_si512()), a,
                                       _mm512_loadu_si512(q));
}

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
GoodFoldedAvx512(const uint8_t* p, const uint8_t* q) {
    // Both blocks are folded before the range test, as in the SSE2 and AVX2 versions.
    __m512i a = FoldAvx512(_mm512_loadu_si512(p));
    __m512i b = FoldAvx512(_mm512_loadu_si512(q));
    return _mm512_mask_cmpeq_epi8_mask(_mm512_cmpgt_epi8_mask(a, _mm512_setzero_si512()), a, b);
}

OVIX_TARGET_AVX512 __attribute__((no_sanitize_address, always_inline)) inline uint64_t
SameByteBlockAvx512(const uint8_t* p, const uint8_t* q) {
    __m512i a = _mm512_loadu_si512(p);
    // test(a, a) masks the nonzero bytes of a, the only lanes where equality can count.
    return _mm512_mask_cmpeq_epi8_mask(_mm512_test_epi8_mask(a, a), a, _mm512_loadu_si512(q));
}

// Whether 64 bytes from p can be read: they lie in p's page, or the text at p (which
// is no further than its terminator) has no zero before that page ends, so the next
// page holds more of it. The last aligned block of the page tells.
#define OVIX_READABLE(Name, Target, Zero)                                                  \
    Target __attribute__((no_sanitize_address, always_inline)) inline bool Name(           \
        const uint8_t* p) {                                                                \
        if (InOnePage(p, 64)) return true;                                                 \
        uintptr_t address = reinterpret_cast<uintptr_t>(p);                                \
        const uint8_t* block = reinterpret_cast<const uint8_t*>(address & ~uintptr_t{63}); \
        return (Zero(block) >> (address & 63)) == 0;                                       \
    }

// If 64 bytes from p cross into the next page, p lies in the page's last 64-byte block; that
// aligned block is read whole, which cannot leave the page, and its bits below p are shifted off.
// For p at page offset 4090, the block starts at 4032 and the shift is 58, so the six bits left
// cover 4090-4095; any zero among them puts the terminator before the next page, so the answer is
// false.
OVIX_READABLE(ReadableSse2, OVIX_TARGET_SSE2, ZeroSse2)
OVIX_READABLE(ReadableAvx2, OVIX_TARGET_AVX2, ZeroAvx2)
OVIX_READABLE(ReadableAvx512, OVIX_TARGET_AVX512, ZeroAvx512)

#undef OVIX_READABLE

// After the first block the blocks begin where a's 64-byte lines do, so that a's loads
// never straddle two lines; two blocks go at a time while neither string's next 128
// bytes leave its page. Every block starts at or before a's terminator, which lies past
// every byte proved good, so its page is one the string reaches.
#define OVIX_SAME_PREFIX(Name, Target, Good, readable, Plain)                                   \
    Target __attribute__((no_sanitize_address)) size_t Name(const uint8_t* a, const uint8_t* b, \
                                                            size_t limit) {                     \
        size_t n = 0;                                                                           \
        while (n < limit) {                                                                     \
            if (!readable(a + n) || !readable(b + n)) {                                         \
                return n + Plain(a + n, b + n, limit - n);                                      \
            }                                                                                   \
            uint64_t bad = ~Good(a + n, b + n);                                                 \
            if (bad != 0) {                                                                     \
                size_t stop = n + static_cast<size_t>(__builtin_ctzll(bad));                    \
                return stop < limit ? stop : limit;                                             \
            }                                                                                   \
            n += 64 - ((reinterpret_cast<uintptr_t>(a) + n) & 63);                              \
            while (n < limit && InOnePage(a + n, 128) && InOnePage(b + n, 128)) {               \
                uint64_t first = Good(a + n, b + n);                                            \
                uint64_t second = Good(a + n + 64, b + n + 64);                                 \
                if ((first & second) != ~uint64_t{0}) {                                         \
                    size_t at = first != ~uint64_t{0} ? n : n + 64;                             \
                    uint64_t miss = first != ~uint64_t{0} ? ~first : ~second;                   \
                    size_t stop = at + static_cast<size_t>(__builtin_ctzll(miss));              \
                    return stop < limit ? stop : limit;                                         \
                }                                                                               \
                n += 128;                                                                       \
            }                                                                                   \
        }                                                                                       \
        return limit;                                                                           \
    }

size_t SameScalar(const uint8_t* a, const uint8_t* b, size_t limit) {
    // The plain loops are in compare.cpp's unnamed namespace, so these fallbacks reach them
    // through the plain table.
    return KernelTables<CompareKernels>::plain.same(a, b, limit);
}

size_t SameBytesScalar(const uint8_t* a, const uint8_t* b, size_t limit) {
    return KernelTables<CompareKernels>::plain.sameBytes(a, b, limit);
}

size_t SameFoldedScalar(const uint8_t* a, const uint8_t* b, size_t limit) {
    return KernelTables<CompareKernels>::plain.sameFolded(a, b, limit);
}

// Each instance first checks that a 64-byte block can be read at both a+n and b+n; if not, it
// finishes with the plain loop and adds n. Then n jumps to a's next 64-byte line: when a's address
// mod 64 is 5, n becomes 59, and bytes 59-63 are read again. Pairs of blocks follow, and the first
// missing bit of the first failing block gives the stop. Stops past limit are cut to limit,
// because blocks cover bytes beyond it. When 128 bytes no longer fit in a page, the outer loop
// checks readability again.
OVIX_SAME_PREFIX(SameSse2, OVIX_TARGET_SSE2, GoodSse2, ReadableSse2, SameScalar)
OVIX_SAME_PREFIX(SameAvx2, OVIX_TARGET_AVX2, GoodAvx2, ReadableAvx2, SameScalar)
OVIX_SAME_PREFIX(SameAvx512, OVIX_TARGET_AVX512, GoodAvx512, ReadableAvx512, SameScalar)
OVIX_SAME_PREFIX(SameFoldedSse2, OVIX_TARGET_SSE2, GoodFoldedSse2, ReadableSse2, SameFoldedScalar)
OVIX_SAME_PREFIX(SameFoldedAvx2, OVIX_TARGET_AVX2, GoodFoldedAvx2, ReadableAvx2, SameFoldedScalar)
OVIX_SAME_PREFIX(SameFoldedAvx512, OVIX_TARGET_AVX512, GoodFoldedAvx512, ReadableAvx512,
                 SameFoldedScalar)
OVIX_SAME_PREFIX(SameBytesSse2, OVIX_TARGET_SSE2, SameByteBlockSse2, ReadableSse2, SameBytesScalar)
OVIX_SAME_PREFIX(SameBytesAvx2, OVIX_TARGET_AVX2, SameByteBlockAvx2, ReadableAvx2, SameBytesScalar)
OVIX_SAME_PREFIX(SameBytesAvx512, OVIX_TARGET_AVX512, SameByteBlockAvx512, ReadableAvx512,
                 SameBytesScalar)

#undef OVIX_SAME_PREFIX

// With an end the blocks stay below it; without one the text is zero-terminated.
#define OVIX_ASCII_RUN(Name, Target, Usable, readable)                                            \
    Target __attribute__((no_sanitize_address)) size_t Name(const uint8_t* p, const uint8_t* end, \
                                                            size_t limit) {                       \
        if (end != nullptr && static_cast<size_t>(end - p) < limit) {                             \
            limit = static_cast<size_t>(end - p);                                                 \
        }                                                                                         \
        size_t n = 0;                                                                             \
        while (n < limit) {                                                                       \
            bool fits = end != nullptr ? end - (p + n) >= 64 : readable(p + n);                   \
            if (!fits) {                                                                          \
                return n + KernelTables<CompareKernels>::plain.asciiRun(p + n, end, limit - n);   \
            }                                                                                     \
            uint64_t bad = ~Usable(p + n);                                                        \
            if (bad != 0) {                                                                       \
                size_t stop = n + static_cast<size_t>(__builtin_ctzll(bad));                      \
                return stop < limit ? stop : limit;                                               \
            }                                                                                     \
            n += 64;                                                                              \
        }                                                                                         \
        return limit;                                                                             \
    }

OVIX_ASCII_RUN(AsciiRunSse2, OVIX_TARGET_SSE2, UsableSse2, ReadableSse2)
OVIX_ASCII_RUN(AsciiRunAvx2, OVIX_TARGET_AVX2, UsableAvx2, ReadableAvx2)
OVIX_ASCII_RUN(AsciiRunAvx512, OVIX_TARGET_AVX512, UsableAvx512, ReadableAvx512)

#undef OVIX_ASCII_RUN

}  // namespace

// The asciiRun entries first clamp limit to end - p when an end is given. They then read unaligned
// 64-byte blocks while 64 bytes remain before end, or, with no end, while Readable allows; the
// plain loop takes the rest. A run of 100 ASCII bytes below end takes one block and then 36 plain
// steps.
const CompareKernels KernelTables<CompareKernels>::sse2 = {
    .same = SameSse2,
    .sameFolded = SameFoldedSse2,
    .sameBytes = SameBytesSse2,
    .asciiRun = AsciiRunSse2,
};

// AVX2 table: the same loops, with each 64-byte block read as two 32-byte halves.
const CompareKernels KernelTables<CompareKernels>::avx2 = {
    .same = SameAvx2,
    .sameFolded = SameFoldedAvx2,
    .sameBytes = SameBytesAvx2,
    .asciiRun = AsciiRunAvx2,
};

// AVX-512 table: one 64-byte load per block, with masks coming straight from the comparisons.
const CompareKernels KernelTables<CompareKernels>::avx512 = {
    .same = SameAvx512,
    .sameFolded = SameFoldedAvx512,
    .sameBytes = SameBytesAvx512,
    .asciiRun = AsciiRunAvx512,
};

}  // namespace ovix::kernels

#endif
