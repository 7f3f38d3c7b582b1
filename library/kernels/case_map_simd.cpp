// Runs of ASCII converted a block at a time, for SSE2, AVX2 and AVX-512: a letter of the
// other case is the byte range of 26 that begins at 'a' (to upper) or 'A' (to lower),
// and converting it flips bit 5. Title case picks the range per byte, by whether the
// byte before it ends a word.
#include "library/kernels/byte_planes.h"
#include "library/kernels/case_map.h"

#if OVIX_KERNELS_X86
#include <immintrin.h>

#include <array>
#include <cstddef>


namespace ovix::kernels {

namespace {

constexpr uint8_t kCaseBit = 0x20;
constexpr uintptr_t kPageSize = 4096;

// Bytes from `at` to the end of its page: a load of no more than that many never faults.
inline size_t PageRoom(const uint8_t* at) {
    return kPageSize - (reinterpret_cast<uintptr_t>(at) & (kPageSize - 1));
}

// A block is loaded whole only where it does not reach into the next page, so it may
// read past the string's terminator: those bytes are not the string's, hence no address
// checking in the block functions. A block is stored whole only when it holds no zero
// byte: every byte of it then lies before the terminator, and the bytes it does not
// change go back as they were.
#define OVIX_ASCII_CASE_RUN(Name, Target, Vector, kBlock, Load, Store, Set1, Add, Less, Equal,  \
                            And, Xor, Zero, MoveMask, MaskType, Index)                          \
    Target __attribute__((no_sanitize_address)) size_t Name(uint8_t* at, size_t limit,          \
                                                            CaseTarget target, bool* changed) { \
        const uint8_t first = FirstToChange(target);                                            \
        /* Letters to change land on -128 to -103 as signed bytes. */                           \
        const Vector toBottom = Set1(static_cast<char>(0x80 - first));                          \
        const Vector top = Set1(static_cast<char>(-128 + 26));                                  \
        const Vector bit = Set1(static_cast<char>(kCaseBit));                                   \
        size_t i = 0;                                                                           \
        while (i < limit) {                                                                     \
            if (limit - i < kBlock || PageRoom(at + i) < kBlock) {                              \
                size_t room = limit - i < kBlock ? limit - i : PageRoom(at + i);                \
                size_t taken = ConvertAsciiBytes(at + i, room, first, changed);                 \
                i += taken;                                                                     \
                if (taken < room) break;                                                        \
                continue;                                                                       \
            }                                                                                   \
            Vector bytes = Load(at + i);                                                        \
            auto zero = static_cast<MaskType>(MoveMask(Equal(bytes, Zero())));                  \
            auto high = static_cast<MaskType>(MoveMask(bytes));                                 \
            if (zero != 0) {                                                                    \
                i += ConvertAsciiBytes(at + i, kBlock, first, changed);                         \
                break;                                                                          \
            }                                                                                   \
            Vector letters = Less(Add(bytes, toBottom), top);                                   \
            unsigned taken = kBlock;                                                            \
            if (high != 0) {                                                                    \
                /* Only the ASCII before the first other byte is taken. */                      \
                taken = static_cast<unsigned>(__builtin_ctzll(high));                           \
                letters = And(letters, Less(Index(), Set1(static_cast<char>(taken))));          \
            }                                                                                   \
            if (MoveMask(letters) != 0) {                                                       \
                Store(at + i, Xor(bytes, And(letters, bit)));                                   \
                *changed = true;                                                                \
            }                                                                                   \
            i += taken;                                                                         \
            if (taken < kBlock) break;                                                          \
        }                                                                                       \
        return i;                                                                               \
    }

// The loads that may read past the terminator, in the block functions' own terms.
#define OVIX_UNCHECKED_READ __attribute__((no_sanitize_address, always_inline))

OVIX_TARGET_SSE2 OVIX_UNCHECKED_READ inline __m128i LoadSse2(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
OVIX_TARGET_SSE2 inline void StoreSse2(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
OVIX_TARGET_SSE2 inline __m128i LessSse2(__m128i a, __m128i b) {
    return _mm_cmplt_epi8(a, b);
}

OVIX_TARGET_SSE2 inline __m128i IndexSse2() {
    return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

OVIX_ASCII_CASE_RUN(AsciiRunSse2, OVIX_TARGET_SSE2, __m128i, 16, LoadSse2, StoreSse2, _mm_set1_epi8,
                    _mm_add_epi8, LessSse2, _mm_cmpeq_epi8, _mm_and_si128, _mm_xor_si128,
                    _mm_setzero_si128, _mm_movemask_epi8, uint32_t, IndexSse2)

OVIX_TARGET_AVX2 OVIX_UNCHECKED_READ inline __m256i LoadAvx2(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
OVIX_TARGET_AVX2 inline void StoreAvx2(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
OVIX_TARGET_AVX2 inline __m256i LessAvx2(__m256i a, __m256i b) {
    return _mm256_cmpgt_epi8(b, a);
}
OVIX_TARGET_AVX2 inline uint32_t MoveMaskAvx2(__m256i v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
}

OVIX_TARGET_AVX2 inline __m256i IndexAvx2() {
    return _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                            20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
}

OVIX_ASCII_CASE_RUN(AsciiRunAvx2, OVIX_TARGET_AVX2, __m256i, 32, LoadAvx2, StoreAvx2,
                    _mm256_set1_epi8, _mm256_add_epi8, LessAvx2, _mm256_cmpeq_epi8,
                    _mm256_and_si256, _mm256_xor_si256, _mm256_setzero_si256, MoveMaskAvx2,
                    uint64_t, IndexAvx2)

#undef OVIX_ASCII_CASE_RUN

// AVX-512 writes only the letters it changes, so a block may end anywhere: at a zero
// byte, at a byte above ASCII or at the limit, all in one step.
OVIX_TARGET_AVX512 __attribute__((no_sanitize_address)) size_t AsciiRunAvx512(uint8_t* at,
                                                                              size_t limit,
                                                                              CaseTarget target,
                                                                              bool* changed) {
    const uint8_t first = FirstToChange(target);
    const __m512i firstLetter = _mm512_set1_epi8(static_cast<char>(first));
    const __m512i span = _mm512_set1_epi8(25);
    const __m512i bit = _mm512_set1_epi8(static_cast<char>(kCaseBit));
    size_t i = 0;
    while (i < limit) {
        if (PageRoom(at + i) < 64) {
            size_t room = limit - i < PageRoom(at + i) ? limit - i : PageRoom(at + i);
            size_t taken = ConvertAsciiBytes(at + i, room, first, changed);
            i += taken;
            if (taken < room) break;
            continue;
        }
        __m512i bytes = _mm512_loadu_si512(at + i);
        uint64_t end = _mm512_movepi8_mask(bytes) | _mm512_testn_epi8_mask(bytes, bytes);
        if (limit - i < 64) end |= ~uint64_t{0} << (limit - i);
        uint64_t taken = end == 0 ? 64 : static_cast<uint64_t>(__builtin_ctzll(end));
        uint64_t inside = taken == 64 ? ~uint64_t{0} : (uint64_t{1} << taken) - 1;
        uint64_t letters =
            _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, firstLetter), span) & inside;
        if (letters != 0) {
            _mm512_mask_storeu_epi8(at + i, letters, _mm512_xor_si512(bytes, bit));
            *changed = true;
        }
        i += taken;
        if (taken < 64) break;
    }
    return i;
}

// The same set as spans of consecutive bytes, for SSE2, which has no byte shuffle to
// look them up with: a compare per span.
struct ByteSpan {
    uint8_t first;
    uint8_t count;
};

constexpr size_t WordStartSpanCount() {
    size_t spans = 0;
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        const auto b = static_cast<uint8_t>(byte);
        if (AsciiWordStart(b) && (b == 0 || !AsciiWordStart(static_cast<uint8_t>(b - 1)))) ++spans;
    }
    return spans;
}

constexpr std::array<ByteSpan, WordStartSpanCount()> WordStartSpans() {
    std::array<ByteSpan, WordStartSpanCount()> spans{};
    size_t n = 0;
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        if (!AsciiWordStart(static_cast<uint8_t>(byte))) continue;
        if (byte > 0 && AsciiWordStart(static_cast<uint8_t>(byte - 1))) {
            ++spans[n - 1].count;
        } else {
            spans[n++] = {static_cast<uint8_t>(byte), 1};
        }
    }
    return spans;
}

constexpr auto kWordStartSpans = WordStartSpans();

// The same set by nibbles, for a byte shuffle: entry n of the low table has bit h set
// when byte h*16+n is in the set; the high table gives bit h for the high nibble h of an
// ASCII byte, and 0 above.
struct NibbleTables {
    alignas(16) uint8_t low[16];
    alignas(16) uint8_t high[16];
};

constexpr NibbleTables WordStartNibbles() {
    NibbleTables tables{};
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        if (AsciiWordStart(static_cast<uint8_t>(byte))) {
            tables.low[byte & 15] = static_cast<uint8_t>(tables.low[byte & 15] | 1u << (byte >> 4));
        }
    }
    for (unsigned nibble = 0; nibble < 8; ++nibble) {
        tables.high[nibble] = static_cast<uint8_t>(1u << nibble);
    }
    return tables;
}

constexpr NibbleTables kWordStartNibbles = WordStartNibbles();

// Each byte: all ones where a word begins after it.
OVIX_TARGET_SSE2 inline __m128i WordStartsSse2(__m128i bytes) {
    __m128i starts = _mm_setzero_si128();
    for (const ByteSpan& span : kWordStartSpans) {
        const __m128i offset =
            _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - span.first)));
        starts = _mm_or_si128(
            starts, _mm_cmplt_epi8(offset, _mm_set1_epi8(static_cast<char>(-128 + span.count))));
    }
    return starts;
}

// Each byte: whether it begins a word, from the byte before it, the first from `start`.
OVIX_TARGET_SSE2 inline __m128i StartsBeforeSse2(__m128i starts, bool start) {
    return _mm_or_si128(_mm_slli_si128(starts, 1), _mm_cvtsi32_si128(start ? 0xFF : 0));
}

// Bytes above ASCII come out as word starts here; the runs take none of them.
OVIX_TARGET_AVX2 inline __m256i WordStartsAvx2(__m256i bytes) {
    const __m256i low = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kWordStartNibbles.low)));
    const __m256i high = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kWordStartNibbles.high)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i lowBits = _mm256_shuffle_epi8(low, _mm256_and_si256(bytes, nibble));
    const __m256i highBit =
        _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    return _mm256_cmpeq_epi8(_mm256_and_si256(lowBits, highBit), highBit);
}

// The 32 bytes move up by one across the two halves.
OVIX_TARGET_AVX2 inline __m256i StartsBeforeAvx2(__m256i starts, bool start) {
    const __m256i lowHalfUp = _mm256_permute2x128_si256(starts, starts, 0x08);
    return _mm256_or_si256(_mm256_alignr_epi8(starts, lowHalfUp, 15),
                           _mm256_set_epi64x(0, 0, 0, start ? 0xFF : 0));
}

// A block is taken as asciiRun takes it. The byte that ends what a block took decides
// whether the next block's first byte begins a word.
#define OVIX_ASCII_TITLE_RUN(Name, Target, Vector, kBlock, Load, Store, Set1, Add, Less, Equal,  \
                             And, AndNot, Or, Xor, Zero, MoveMask, MaskType, Index, WordStarts, \
                             StartsBefore)                                                       \
    Target __attribute__((no_sanitize_address)) size_t Name(uint8_t* at, size_t limit,           \
                                                            bool* wordStart, bool* changed) {    \
        /* Letters of either case land on -128 to -103 as signed bytes. */                       \
        const Vector upperToBottom = Set1(static_cast<char>(0x80 - 'A'));                        \
        const Vector lowerToBottom = Set1(static_cast<char>(0x80 - 'a'));                        \
        const Vector top = Set1(static_cast<char>(-128 + 26));                                   \
        const Vector bit = Set1(static_cast<char>(kCaseBit));                                    \
        bool start = *wordStart;                                                                 \
        size_t i = 0;                                                                            \
        while (i < limit) {                                                                      \
            if (limit - i < kBlock || PageRoom(at + i) < kBlock) {                               \
                size_t room = limit - i < kBlock ? limit - i : PageRoom(at + i);                 \
                size_t taken = TitleAsciiBytes(at + i, room, &start, changed);                   \
                i += taken;                                                                      \
                if (taken < room) break;                                                         \
                continue;                                                                        \
            }                                                                                    \
            Vector bytes = Load(at + i);                                                         \
            auto zero = static_cast<MaskType>(MoveMask(Equal(bytes, Zero())));                   \
            auto high = static_cast<MaskType>(MoveMask(bytes));                                  \
            if (zero != 0) {                                                                     \
                i += TitleAsciiBytes(at + i, kBlock, &start, changed);                           \
                break;                                                                           \
            }                                                                                    \
            unsigned taken = kBlock;                                                             \
            if (high != 0) taken = static_cast<unsigned>(__builtin_ctzll(high));                 \
            if (taken == 0) break;                                                               \
            Vector starts = WordStarts(bytes);                                                   \
            Vector before = StartsBefore(starts, start);                                         \
            Vector upper = Less(Add(bytes, upperToBottom), top);                                 \
            Vector lower = Less(Add(bytes, lowerToBottom), top);                                 \
            /* Lowercase letters rise at a word start, uppercase ones fall elsewhere. */         \
            Vector change = Or(And(before, lower), AndNot(before, upper));                       \
            if (taken < kBlock) {                                                                \
                change = And(change, Less(Index(), Set1(static_cast<char>(taken))));             \
            }                                                                                    \
            if (MoveMask(change) != 0) {                                                         \
                Store(at + i, Xor(bytes, And(change, bit)));                                     \
                *changed = true;                                                                 \
            }                                                                                    \
            start = (static_cast<MaskType>(MoveMask(starts)) >> (taken - 1) & 1) != 0;           \
            i += taken;                                                                          \
            if (taken < kBlock) break;                                                           \
        }                                                                                        \
        *wordStart = start;                                                                      \
        return i;                                                                                \
    }

OVIX_ASCII_TITLE_RUN(AsciiTitleRunSse2, OVIX_TARGET_SSE2, __m128i, 16, LoadSse2, StoreSse2,
                     _mm_set1_epi8, _mm_add_epi8, LessSse2, _mm_cmpeq_epi8, _mm_and_si128,
                     _mm_andnot_si128, _mm_or_si128, _mm_xor_si128, _mm_setzero_si128,
                     _mm_movemask_epi8, uint32_t, IndexSse2, WordStartsSse2, StartsBeforeSse2)

OVIX_ASCII_TITLE_RUN(AsciiTitleRunAvx2, OVIX_TARGET_AVX2, __m256i, 32, LoadAvx2, StoreAvx2,
                     _mm256_set1_epi8, _mm256_add_epi8, LessAvx2, _mm256_cmpeq_epi8,
                     _mm256_and_si256, _mm256_andnot_si256, _mm256_or_si256, _mm256_xor_si256,
                     _mm256_setzero_si256, MoveMaskAvx2, uint64_t, IndexAvx2, WordStartsAvx2,
                     StartsBeforeAvx2)

#undef OVIX_ASCII_TITLE_RUN

// AVX-512 works on masks: the word starts move up a bit, and only the letters that
// change are written, so a block ends anywhere as asciiRun's does.
OVIX_TARGET_AVX512 __attribute__((no_sanitize_address)) size_t AsciiTitleRunAvx512(
    uint8_t* at, size_t limit, bool* wordStart, bool* changed) {
    // The masked broadcast: g++ 12 warns of the plain one's unset source.
    const __m512i low = _mm512_maskz_broadcast_i32x4(
        0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(kWordStartNibbles.low)));
    const __m512i high = _mm512_maskz_broadcast_i32x4(
        0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(kWordStartNibbles.high)));
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i upperFirst = _mm512_set1_epi8('A');
    const __m512i lowerFirst = _mm512_set1_epi8('a');
    const __m512i span = _mm512_set1_epi8(25);
    const __m512i bit = _mm512_set1_epi8(static_cast<char>(kCaseBit));
    uint64_t start = *wordStart ? 1 : 0;
    size_t i = 0;
    while (i < limit) {
        if (PageRoom(at + i) < 64) {
            size_t room = limit - i < PageRoom(at + i) ? limit - i : PageRoom(at + i);
            bool carried = start != 0;
            size_t taken = TitleAsciiBytes(at + i, room, &carried, changed);
            start = carried ? 1 : 0;
            i += taken;
            if (taken < room) break;
            continue;
        }
        __m512i bytes = _mm512_loadu_si512(at + i);
        uint64_t end = _mm512_movepi8_mask(bytes) | _mm512_testn_epi8_mask(bytes, bytes);
        if (limit - i < 64) end |= ~uint64_t{0} << (limit - i);
        uint64_t taken = end == 0 ? 64 : static_cast<uint64_t>(__builtin_ctzll(end));
        if (taken == 0) break;
        uint64_t inside = taken == 64 ? ~uint64_t{0} : (uint64_t{1} << taken) - 1;
        uint64_t starts = _mm512_test_epi8_mask(
            _mm512_shuffle_epi8(low, _mm512_and_si512(bytes, nibble)),
            _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(bytes, 4), nibble)));
        uint64_t before = starts << 1 | start;
        uint64_t upper = _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, upperFirst), span);
        uint64_t lower = _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, lowerFirst), span);
        uint64_t change = ((before & lower) | (~before & upper)) & inside;
        if (change != 0) {
            _mm512_mask_storeu_epi8(at + i, change, _mm512_xor_si512(bytes, bit));
            *changed = true;
        }
        start = starts >> (taken - 1) & 1;
        i += taken;
        if (taken < 64) break;
    }
    *wordStart = start != 0;
    return i;
}

// Where a caseless stretch of a block ends, given for each byte whether it is a trail
// byte, whether it may stand in such a stretch (trail bytes included) and which leads
// want one or two trail bytes: the first byte that may not stand there or breaks a
// character, or the start of a character that the block cuts. A cut that falls among a
// character's trail bytes moves back to its lead. Answers the bytes and, through
// `wholeBlock`, whether nothing but the block's end stopped the stretch.
inline unsigned CaselessStretch(uint64_t trail, uint64_t allowed, uint64_t lead2, uint64_t lead3,
                                unsigned size, bool* wholeBlock) {
    const uint64_t inBlock = BitsBelow(static_cast<int>(size));
    const uint64_t expected = (lead2 | lead3) << 1 | lead3 << 2;
    const uint64_t bad = (~allowed | ((expected ^ trail) & inBlock)) & inBlock;
    // Leads whose trail bytes lie past the block.
    const uint64_t last = uint64_t{1} << (size - 1);
    const uint64_t cutOff = ((lead2 | lead3) & last) | (lead3 & last >> 1);
    uint64_t stop = bad | cutOff;
    *wholeBlock = bad == 0;
    if (stop == 0) return size;
    unsigned cut = static_cast<unsigned>(__builtin_ctzll(stop));
    if ((expected >> cut & 1) != 0) {
        uint64_t before = ~trail & BitsBelow(static_cast<int>(cut));
        cut = before == 0 ? 0 : static_cast<unsigned>(63 - __builtin_clzll(before));
    }
    return cut;
}

// The blocks of caseless characters; a block cut only by its end lets the next block
// begin at the character it cut. A block whose characters would pass `limit` is left to
// the table, one character at a time.
#define OVIX_CASELESS_RUN(Name, Target, kBlock, Classify)                                    \
    Target __attribute__((no_sanitize_address)) size_t Name(const uint8_t* at, size_t limit, \
                                                            uint32_t* characters) {          \
        size_t i = 0;                                                                        \
        uint32_t count = 0;                                                                  \
        while (PageRoom(at + i) >= kBlock) {                                                 \
            uint64_t trail, allowed, lead2, lead3;                                           \
            Classify(at + i, trail, allowed, lead2, lead3);                                  \
            bool whole = false;                                                              \
            unsigned taken = CaselessStretch(trail, allowed, lead2, lead3, kBlock, &whole);  \
            uint64_t starts = ~trail & BitsBelow(static_cast<int>(taken));                   \
            auto found = static_cast<uint32_t>(__builtin_popcountll(starts));                \
            if (found > limit - count) break;                                                \
            count += found;                                                                  \
            i += taken;                                                                      \
            if (!whole || taken == 0) break;                                                 \
        }                                                                                    \
        *characters = count;                                                                 \
        return i;                                                                            \
    }

// Bytes that may stand in a caseless stretch: ASCII other than zero and letters, trail
// bytes, and the leads CaselessLead admits.
#define OVIX_CASELESS_CLASSES(Name, Target, Vector, Load, InRange, Or, Set1)                      \
    Target OVIX_UNCHECKED_READ inline void Name(                                                  \
        const uint8_t* p, uint64_t& trail, uint64_t& allowed, uint64_t& lead2, uint64_t& lead3) { \
        Vector bytes = Load(p);                                                                   \
        trail = InRange(bytes, 0x80, 0xBF);                                                       \
        uint64_t ascii = InRange(bytes, 0x01, 0x7F);                                              \
        uint64_t letter = InRange(Or(bytes, Set1(0x20)), 'a', 'z');                               \
        lead2 = InRange(bytes, 0xD7, 0xDF);                                                       \
        lead3 =                                                                                   \
            InRange(bytes, 0xE3, 0xE9) | InRange(bytes, 0xEB, 0xEC) | InRange(bytes, 0xEE, 0xEE); \
        allowed = (ascii & ~letter) | trail | lead2 | lead3;                                      \
    }

OVIX_TARGET_AVX2 inline uint64_t InRangeAvx2(__m256i bytes, uint8_t first, uint8_t last) {
    __m256i offset = _mm256_sub_epi8(bytes, _mm256_set1_epi8(static_cast<char>(first)));
    __m256i span = _mm256_set1_epi8(static_cast<char>(last - first));
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(offset, span), offset)));
}

OVIX_CASELESS_CLASSES(ClassifyAvx2, OVIX_TARGET_AVX2, __m256i, LoadAvx2, InRangeAvx2,
                      _mm256_or_si256, _mm256_set1_epi8)

OVIX_CASELESS_RUN(CaselessRunAvx2, OVIX_TARGET_AVX2, 32, ClassifyAvx2)

OVIX_TARGET_AVX512 inline uint64_t InRangeAvx512(__m512i bytes, uint8_t first, uint8_t last) {
    __m512i offset = _mm512_sub_epi8(bytes, _mm512_set1_epi8(static_cast<char>(first)));
    return _mm512_cmple_epu8_mask(offset, _mm512_set1_epi8(static_cast<char>(last - first)));
}

OVIX_TARGET_AVX512 OVIX_UNCHECKED_READ inline __m512i LoadAvx512(const uint8_t* p) {
    return _mm512_loadu_si512(p);
}

OVIX_CASELESS_CLASSES(ClassifyAvx512, OVIX_TARGET_AVX512, __m512i, LoadAvx512, InRangeAvx512,
                      _mm512_or_si512, _mm512_set1_epi8)

OVIX_CASELESS_RUN(CaselessRunAvx512, OVIX_TARGET_AVX512, 64, ClassifyAvx512)

#undef OVIX_CASELESS_RUN
#undef OVIX_CASELESS_CLASSES
#undef OVIX_UNCHECKED_READ

}  // namespace

const CaseMapKernels KernelTables<CaseMapKernels>::sse2 = {
    .asciiRun = AsciiRunSse2,
    .asciiTitleRun = AsciiTitleRunSse2,
    .caselessRun = nullptr,
};

const CaseMapKernels KernelTables<CaseMapKernels>::avx2 = {
    .asciiRun = AsciiRunAvx2,
    .asciiTitleRun = AsciiTitleRunAvx2,
    .caselessRun = CaselessRunAvx2,
};

const CaseMapKernels KernelTables<CaseMapKernels>::avx512 = {
    .asciiRun = AsciiRunAvx512,
    .asciiTitleRun = AsciiTitleRunAvx512,
    .caselessRun = CaselessRunAvx512,
};

}  // namespace ovix::kernels

#endif
