// The transcoders' block kernels for SSE2, AVX2 and AVX-512, each in a namespace of its
// own: they share no code, only the table they fill.
#include "library/kernels/transcode.h"

#if OVIX_KERNELS_X86
// GCC 12's AVX-512 headers fill "don't care" operands from a self-initialised variable,
// which its own uninitialised-use warnings then report inside the headers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstring>

namespace ovix::kernels {

namespace {

constexpr uint64_t LowBits(unsigned count) {
    return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

// A missing trail byte cuts before the lead that wanted it; any other fault cuts at
// itself, every character before it being complete.
constexpr size_t CutBefore(uint64_t bad, uint64_t expected, uint64_t nonTrail) {
    unsigned first = static_cast<unsigned>(__builtin_ctzll(bad));
    if ((expected >> first & 1) == 0) return first;
    return static_cast<size_t>(63 - __builtin_clzll(nonTrail & LowBits(first)));
}

}  // namespace

// SSE2: runs of ASCII, 16 units at a time. Everything else goes back to the plain code.
namespace sse2 {
namespace {

constexpr size_t kBlock = 16;

OVIX_TARGET_SSE2 bool AsciiBytes(__m128i bytes) {
    return _mm_movemask_epi8(bytes) == 0;
}

OVIX_TARGET_SSE2 size_t AsciiBytesToBytes(const uint8_t* source, size_t length, uint8_t* dest,
                                          size_t room, size_t* written) {
    size_t i = 0;
    while (length - i >= kBlock && room - i >= kBlock) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (!AsciiBytes(bytes)) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), bytes);
        i += kBlock;
    }
    *written += i;
    return i;
}

OVIX_TARGET_SSE2 size_t UTF16ToUTF8(const uint16_t* source, size_t length, uint8_t* dest,
                                    size_t room, size_t* written) {
    size_t i = 0;
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (length - i >= kBlock && room - i >= kBlock) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 8));
        __m128i over = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(a, b));
        i += kBlock;
    }
    *written += i;
    return i;
}

// The 16 values are loaded before the 16 bytes go out at or before their first value,
// so converting in place never overwrites a value not yet read.
OVIX_TARGET_SSE2 size_t UTF32ToUTF8(const uint32_t* source, size_t length, uint8_t* dest,
                                    size_t room, size_t* written) {
    size_t i = 0;
    const __m128i high = _mm_set1_epi32(static_cast<int>(0xFFFFFF80));
    while (length - i >= kBlock && room - i >= kBlock) {
        const auto* at = reinterpret_cast<const __m128i*>(source + i);
        __m128i a = _mm_loadu_si128(at), b = _mm_loadu_si128(at + 1);
        __m128i c = _mm_loadu_si128(at + 2), d = _mm_loadu_si128(at + 3);
        __m128i over = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(over, _mm_setzero_si128())) != 0xFFFF) break;
        __m128i words = _mm_packs_epi32(a, b), more = _mm_packs_epi32(c, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(words, more));
        i += kBlock;
    }
    *written += i;
    return i;
}

OVIX_TARGET_SSE2 size_t UTF8ToUTF16(const uint8_t* source, size_t length, uint16_t* dest,
                                    size_t room, size_t* written) {
    size_t i = 0;
    while (length - i >= kBlock && room - i >= kBlock) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (!AsciiBytes(bytes)) break;
        auto* out = reinterpret_cast<__m128i*>(dest + i);
        _mm_storeu_si128(out, _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
        i += kBlock;
    }
    *written += i;
    return i;
}

OVIX_TARGET_SSE2 size_t UTF8ToUTF32(const uint8_t* source, size_t length, uint32_t* dest,
                                    size_t room, size_t* written) {
    size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    while (length - i >= kBlock && room - i >= kBlock) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (!AsciiBytes(bytes)) break;
        __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        auto* out = reinterpret_cast<__m128i*>(dest + i);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
        i += kBlock;
    }
    *written += i;
    return i;
}

}  // namespace
}  // namespace sse2

// AVX2: runs of ASCII, 32 units at a time; UTF-8 forms of values below 0x10000 made 8 or
// 16 at a time; UTF-8 of 1- to 3-byte characters read 32 bytes at a time. 4-byte forms,
// surrogates and damage go back to the plain code.
namespace avx2 {
namespace {

constexpr size_t kBlock = 32;

OVIX_TARGET_AVX2 __m256i Load(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}
OVIX_TARGET_AVX2 void Store(void* at, __m256i value) {
    _mm256_storeu_si256(static_cast<__m256i*>(at), value);
}

OVIX_TARGET_AVX2 size_t AsciiBytesToBytes(const uint8_t* source, size_t length, uint8_t* dest,
                                          size_t room, size_t* written) {
    size_t i = 0;
    while (length - i >= kBlock && room - i >= kBlock) {
        __m256i bytes = Load(source + i);
        if (_mm256_movemask_epi8(bytes) != 0) break;
        Store(dest + i, bytes);
        i += kBlock;
    }
    *written += i;
    return i;
}

// Stores the first `count` bytes of a 16-byte lane, 8 to 16 of them, and nothing else:
// two 8-byte stores that overlap where count is below 16. Reading the output back to
// merge would wait on the store just made.
OVIX_TARGET_AVX2 void StoreFirst(uint8_t* dest, __m128i bytes, unsigned count) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), bytes);
    const __m128i position = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i last8 = _mm_shuffle_epi8(
        bytes, _mm_add_epi8(position, _mm_set1_epi8(static_cast<char>(count - 8))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + count - 8), last8);
}

// Lanes of values gathered to the front of 16 bytes by a shuffle: for each of 256
// patterns, the bytes to take in order and how many. `take(pattern, lane)` is the number
// of a lane's first bytes that the pattern keeps.
struct Gather {
    uint8_t shuffle[256][16];
    uint8_t length[256];
};

template <typename Take>
constexpr Gather MakeGather(unsigned lanes, unsigned laneBytes, Take take) {
    Gather table{};
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        unsigned out = 0;
        for (unsigned lane = 0; lane < lanes; ++lane) {
            for (unsigned k = 0; k < take(pattern, lane); ++k) {
                table.shuffle[pattern][out++] = static_cast<uint8_t>(laneBytes * lane + k);
            }
        }
        for (unsigned k = out; k < 16; ++k) table.shuffle[pattern][k] = 0x80;
        table.length[pattern] = static_cast<uint8_t>(out);
    }
    return table;
}

// Eight values of one or two bytes in 16-bit lanes; the pattern tells which take two.
constexpr Gather kGatherOfEight =
    MakeGather(8, 2, [](unsigned pattern, unsigned lane) { return 1 + (pattern >> lane & 1); });

// 16 values below 0x800 in 16-bit lanes, one or two bytes each: each value's form is
// made in its own lane, and each 128-bit half is gathered by the table for its pattern
// of two-byte values. Writes the forms and nothing after them; answers their bytes.
OVIX_TARGET_AVX2 unsigned EncodeBelow800(__m256i units, uint8_t* dest) {
    __m256i two = _mm256_cmpgt_epi16(units, _mm256_set1_epi16(0x7F));
    __m256i lead = _mm256_or_si256(_mm256_srli_epi16(units, 6), _mm256_set1_epi16(0xC0));
    __m256i trail =
        _mm256_or_si256(_mm256_and_si256(units, _mm256_set1_epi16(0x3F)), _mm256_set1_epi16(0x80));
    __m256i bytes =
        _mm256_blendv_epi8(units, _mm256_or_si256(lead, _mm256_slli_epi16(trail, 8)), two);
    // One bit per value: the odd bytes of the byte mask.
    __m256i packed = _mm256_packs_epi16(two, two);
    auto pattern = static_cast<uint32_t>(_mm256_movemask_epi8(packed));
    unsigned low = pattern & 0xFF, high = pattern >> 16 & 0xFF;
    __m256i order = _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherOfEight.shuffle[low]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherOfEight.shuffle[high])), 1);
    __m256i gathered = _mm256_shuffle_epi8(bytes, order);
    unsigned first = kGatherOfEight.length[low];
    StoreFirst(dest, _mm256_castsi256_si128(gathered), first);
    StoreFirst(dest + first, _mm256_extracti128_si256(gathered, 1), kGatherOfEight.length[high]);
    return first + kGatherOfEight.length[high];
}

// Four values of one to three bytes in 32-bit lanes; the pattern tells which are above
// 0x7F (bits 0-3) and which above 0x7FF (bits 4-7). Patterns that cannot occur (above
// 0x7FF but not above 0x7F) are never looked up.
constexpr Gather kGatherOfFour = MakeGather(4, 4, [](unsigned pattern, unsigned lane) {
    return 1 + (pattern >> lane & 1) + (pattern >> (lane + 4) & 1);
});

// The first `count` bytes of a lane, 4 to 16 of them, and nothing else: for 8 and more
// as StoreFirst does, for fewer by two 4-byte stores that overlap.
OVIX_TARGET_AVX2 void StoreFirstFew(uint8_t* dest, __m128i bytes, unsigned count) {
    if (count >= 8) {
        StoreFirst(dest, bytes, count);
        return;
    }
    const __m128i position = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i last4 = _mm_shuffle_epi8(
        bytes, _mm_add_epi8(position, _mm_set1_epi8(static_cast<char>(count - 4))));
    int first = _mm_cvtsi128_si32(bytes), last = _mm_cvtsi128_si32(last4);
    std::memcpy(dest, &first, 4);
    std::memcpy(dest + count - 4, &last, 4);
}

// Eight values below 0x10000 in 32-bit lanes (a surrogate value gets its 3-byte form):
// their UTF-8 forms written at `dest`, and nothing after them. Answers their bytes.
OVIX_TARGET_AVX2 unsigned EncodeBelow10000(__m256i values, uint8_t* dest) {
    const __m256i six = _mm256_set1_epi32(0x3F);
    const __m256i trail = _mm256_set1_epi32(0x80);
    __m256i two = _mm256_cmpgt_epi32(values, _mm256_set1_epi32(0x7F));
    __m256i three = _mm256_cmpgt_epi32(values, _mm256_set1_epi32(0x7FF));
    __m256i last = _mm256_or_si256(_mm256_and_si256(values, six), trail);
    __m256i middle = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(values, 6), six), trail);
    __m256i of2 =
        _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(values, 6), _mm256_set1_epi32(0xC0)),
                        _mm256_slli_epi32(last, 8));
    __m256i of3 =
        _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(values, 12), _mm256_set1_epi32(0xE0)),
                        _mm256_or_si256(_mm256_slli_epi32(middle, 8), _mm256_slli_epi32(last, 16)));
    __m256i bytes = _mm256_blendv_epi8(values, of2, two);
    bytes = _mm256_blendv_epi8(bytes, of3, three);
    auto above7F = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(two)));
    auto above7FF = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(three)));
    unsigned low = (above7F & 0xF) | (above7FF & 0xF) << 4;
    unsigned high = above7F >> 4 | (above7FF >> 4) << 4;
    __m256i order = _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherOfFour.shuffle[low]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherOfFour.shuffle[high])), 1);
    __m256i gathered = _mm256_shuffle_epi8(bytes, order);
    unsigned first = kGatherOfFour.length[low];
    unsigned second = kGatherOfFour.length[high];
    StoreFirstFew(dest, _mm256_castsi256_si128(gathered), first);
    StoreFirstFew(dest + first, _mm256_extracti128_si256(gathered, 1), second);
    return first + second;
}

// Sixteen values from 0x800 up that are no surrogates: 48 bytes, three for each, in four
// pieces of 12 from fixed places in the lanes. Each piece but the last is stored whole
// and the next one covers its last 4 bytes; the last goes out as 8 bytes and 4.
OVIX_TARGET_AVX2 void EncodeThreeByteForms(__m256i units, uint8_t* dest) {
    const __m256i six = _mm256_set1_epi32(0x3F);
    const __m256i trail = _mm256_set1_epi32(0x80);
    const __m256i gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    for (int half = 0; half < 2; ++half) {
        __m256i values = _mm256_cvtepu16_epi32(half == 0 ? _mm256_castsi256_si128(units)
                                                         : _mm256_extracti128_si256(units, 1));
        __m256i last = _mm256_or_si256(_mm256_and_si256(values, six), trail);
        __m256i middle =
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(values, 6), six), trail);
        __m256i bytes = _mm256_or_si256(
            _mm256_or_si256(_mm256_srli_epi32(values, 12), _mm256_set1_epi32(0xE0)),
            _mm256_or_si256(_mm256_slli_epi32(middle, 8), _mm256_slli_epi32(last, 16)));
        __m256i pieces = _mm256_shuffle_epi8(bytes, gather);
        uint8_t* at = dest + 24 * half;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(pieces));
        __m128i second = _mm256_extracti128_si256(pieces, 1);
        if (half == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 12), second);
        } else {
            StoreFirst(at + 12, second, 12);
        }
    }
}

// Blocks of ASCII go 32 units at a time; others 16, when they hold no surrogate: those
// below 0x800 by squeezing out zeros (two such blocks in one step when they follow), the
// rest in two groups of eight through the gathering table. A surrogate ends the run
// before its block.
OVIX_TARGET_AVX2 size_t UTF16ToUTF8(const uint16_t* source, size_t length, uint8_t* dest,
                                    size_t room, size_t* written) {
    size_t i = 0, w = 0;
    const __m256i notAscii = _mm256_set1_epi16(static_cast<short>(0xFF80));
    const __m256i notShort = _mm256_set1_epi16(static_cast<short>(0xF800));
    // Surrogates are the values that land below -0x8000 + 0x800 when 0x5800 is taken
    // from them, read as signed.
    const __m256i surrogateShift = _mm256_set1_epi16(0x5800);
    const __m256i surrogateTop = _mm256_set1_epi16(static_cast<short>(-0x8000 + 0x800));
    while (length - i >= kBlock && room - w >= 2 * kBlock) {
        __m256i a = Load(source + i), b = Load(source + i + 16);
        if (_mm256_testz_si256(_mm256_or_si256(a, b), notAscii)) {
            Store(dest + w, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
            i += kBlock;
            w += kBlock;
            continue;
        }
        if (_mm256_testz_si256(a, notShort)) {
            w += EncodeBelow800(a, dest + w);
            i += 16;
            // Cyrillic, Greek, Arabic or Hebrew text is seldom only 16 units long.
            if (_mm256_testz_si256(b, notShort)) {
                w += EncodeBelow800(b, dest + w);
                i += 16;
            }
            continue;
        }
        __m256i shifted = _mm256_sub_epi16(a, surrogateShift);
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi16(surrogateTop, shifted)) != 0) break;
        // All from 0x800 up: no unit has its top five bits clear.
        __m256i short16 = _mm256_cmpeq_epi16(_mm256_and_si256(a, notShort), _mm256_setzero_si256());
        if (_mm256_testz_si256(short16, short16)) {
            EncodeThreeByteForms(a, dest + w);
            w += 48;
            i += 16;
            continue;
        }
        w += EncodeBelow10000(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(a)), dest + w);
        w += EncodeBelow10000(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(a, 1)), dest + w);
        i += 16;
    }
    *written += w;
    return i;
}

OVIX_TARGET_AVX2 size_t Latin1ToUTF8(const uint8_t* source, size_t length, uint8_t* dest,
                                     size_t room, size_t* written) {
    size_t i = 0, w = 0;
    while (length - i >= kBlock && room - w >= 2 * kBlock) {
        __m256i bytes = Load(source + i);
        if (_mm256_movemask_epi8(bytes) == 0) {
            Store(dest + w, bytes);
            i += kBlock;
            w += kBlock;
            continue;
        }
        w += EncodeBelow800(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)), dest + w);
        w += EncodeBelow800(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)), dest + w);
        i += kBlock;
    }
    *written += w;
    return i;
}

// Blocks of 32 ASCII values go whole, and 16 values below 0x800 or from 0x800 to 0xFFFF;
// otherwise eight values below 0x10000 (surrogate values included, which have 3-byte
// forms like any other) go through the gathering table. The values are loaded before their bytes go
// out, at most three for each value and never past the next value to read, so converting in place
// never overwrites a value not yet read.
OVIX_TARGET_AVX2 size_t UTF32ToUTF8(const uint32_t* source, size_t length, uint8_t* dest,
                                    size_t room, size_t* written) {
    size_t i = 0, w = 0;
    const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFFFFFF80));
    const __m256i beyond = _mm256_set1_epi32(static_cast<int>(0xFFFF0000));
    const __m256i notShort = _mm256_set1_epi32(static_cast<int>(0xFFFFF800));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    while (length - i >= kBlock && room - w >= kBlock) {
        __m256i a = Load(source + i), b = Load(source + i + 8);
        __m256i c = Load(source + i + 16), d = Load(source + i + 24);
        __m256i all = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        if (_mm256_testz_si256(all, high)) {
            __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
            Store(dest + w, _mm256_permutevar8x32_epi32(bytes, order));
            i += kBlock;
            w += kBlock;
            continue;
        }
        __m256i firstSixteen = _mm256_or_si256(a, b);
        if (_mm256_testz_si256(firstSixteen, notShort)) {
            // Sixteen values below 0x800, packed to 16-bit lanes in order.
            __m256i units = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
            w += EncodeBelow800(units, dest + w);
            i += 16;
            continue;
        }
        if (!_mm256_testz_si256(a, beyond)) break;
        // Sixteen 3-byte forms, CJK text between its punctuation: 48 bytes from fixed places.
        const __m256i from800 = _mm256_set1_epi32(0x800);
        __m256i below800 =
            _mm256_or_si256(_mm256_cmpgt_epi32(from800, a), _mm256_cmpgt_epi32(from800, b));
        below800 = _mm256_or_si256(below800, _mm256_and_si256(b, beyond));  // or above 0xFFFF
        if (room - w >= 48 && _mm256_testz_si256(below800, below800)) {
            EncodeThreeByteForms(_mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8),
                                 dest + w);
            w += 48;
            i += 16;
            continue;
        }
        w += EncodeBelow10000(a, dest + w);
        i += 8;
    }
    *written += w;
    return i;
}

// Eight 16-bit values; the pattern tells which to keep, both bytes of each.
constexpr Gather kGatherOfWords = MakeGather(
    8, 2, [](unsigned pattern, unsigned lane) { return (pattern >> lane & 1) != 0 ? 2u : 0u; });

// Up to 16 characters of one to three bytes from 16 bytes that begin one, each value made
// in a 16-bit lane as though a character began there and the lanes that do gathered to
// the front of each half. Overlong forms and surrogates decode as the plain code reads
// them. Taken up to the first 4-byte lead or fault (as the AVX-512 blocks cut for it) or
// the first character that runs past the 16 bytes.
struct ShortBlock {
    __m128i low, high;  // the gathered values of each half
    unsigned lowCount, highCount;
    size_t bytes;
    bool damaged;
};

OVIX_TARGET_AVX2 ShortBlock DecodeShort(const uint8_t* p) {
    __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
    // As signed bytes, trail bytes lie below -64 and leads of 2, 3 and 4 or more bytes
    // from -64, -32 and -16.
    auto mask = [](__m128i m) { return static_cast<uint64_t>(_mm_movemask_epi8(m)); };
    uint64_t trail = mask(_mm_cmpgt_epi8(_mm_set1_epi8(-64), b0));
    uint64_t ascii = mask(_mm_cmpgt_epi8(b0, _mm_set1_epi8(-1)));
    uint64_t lead3 = mask(_mm_cmpgt_epi8(b0, _mm_set1_epi8(-33))) & ~ascii;
    uint64_t lead4 = mask(_mm_cmpgt_epi8(b0, _mm_set1_epi8(-17))) & ~ascii;
    lead3 &= ~lead4;
    uint64_t lead2 = ~(trail | ascii | lead3 | lead4) & 0xFFFF;
    uint64_t nonTrail = ~trail & 0xFFFF;
    uint64_t expected = (lead2 | lead3) << 1 | lead3 << 2;
    uint64_t bad = ((expected ^ trail) & 0xFFFF) | lead4;
    uint64_t runsPast = (lead2 & 0x8000) | (lead3 & 0xC000);
    ShortBlock block;
    unsigned stop = 16;
    block.damaged = false;
    if (bad != 0) {
        stop = static_cast<unsigned>(CutBefore(bad, expected, nonTrail));
        block.damaged = true;
    }
    runsPast &= LowBits(stop);
    if (runsPast != 0) {
        stop = static_cast<unsigned>(__builtin_ctzll(runsPast));
        block.damaged = false;
    }
    block.bytes = stop;
    uint64_t starts = nonTrail & LowBits(stop);

    __m256i w0 = _mm256_cvtepu8_epi16(b0);
    __m256i t1 = _mm256_and_si256(_mm256_cvtepu8_epi16(b1), _mm256_set1_epi16(0x3F));
    __m256i t2 = _mm256_and_si256(_mm256_cvtepu8_epi16(b2), _mm256_set1_epi16(0x3F));
    __m256i two =
        _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(w0, _mm256_set1_epi16(0x1F)), 6), t1);
    // The 16-bit shift keeps just the lead's low 4 bits.
    __m256i three =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(w0, 12), _mm256_slli_epi16(t1, 6)), t2);
    __m256i is2 = _mm256_cmpgt_epi16(w0, _mm256_set1_epi16(0xBF));
    __m256i is3 = _mm256_cmpgt_epi16(w0, _mm256_set1_epi16(0xDF));
    __m256i values = _mm256_blendv_epi8(w0, two, is2);
    values = _mm256_blendv_epi8(values, three, is3);
    unsigned low = static_cast<unsigned>(starts & 0xFF), high = static_cast<unsigned>(starts >> 8);
    __m256i order = _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherOfWords.shuffle[low]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherOfWords.shuffle[high])), 1);
    __m256i gathered = _mm256_shuffle_epi8(values, order);
    block.low = _mm256_castsi256_si128(gathered);
    block.high = _mm256_extracti128_si256(gathered, 1);
    block.lowCount = static_cast<unsigned>(__builtin_popcount(low));
    block.highCount = static_cast<unsigned>(__builtin_popcount(high));
    return block;
}

// The first `count` 16-bit units of a lane and nothing after them.
OVIX_TARGET_AVX2 void StoreUnits16(uint16_t* dest, __m128i units, unsigned count) {
    auto* bytes = reinterpret_cast<uint8_t*>(dest);
    if (count >= 2) {
        StoreFirstFew(bytes, units, 2 * count);
    } else if (count == 1) {
        auto unit = static_cast<uint16_t>(_mm_cvtsi128_si32(units));
        std::memcpy(bytes, &unit, 2);
    }
}

// The first `count` values of a lane of 16-bit ones, as 32-bit units, and nothing more.
OVIX_TARGET_AVX2 void StoreUnits32(uint32_t* dest, __m128i units, unsigned count) {
    __m256i wide = _mm256_cvtepu16_epi32(units);
    __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                                      _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dest), keep, wide);
}

// Sixteen 3-byte characters at the front of 64 readable bytes, the whole of CJK text
// between its line ends: a lead E0-EF at every third byte of the first 48 and trail
// bytes between. Their values (overlong forms and surrogates as the plain code reads
// them) in 16-bit lanes, in order, made from fixed places: each four characters' 12
// bytes are shuffled into 32-bit lanes, last byte lowest.
OVIX_TARGET_AVX2 bool ThreeByteRun(const uint8_t* p, __m256i* values) {
    constexpr uint64_t kLeads = 0x249249249249;  // every third of 48 bits
    constexpr uint64_t kFirst48 = 0xFFFFFFFFFFFF;
    __m256i a = Load(p), b = Load(p + 32);
    const __m256i top4 = _mm256_set1_epi8(static_cast<char>(0xF0));
    const __m256i top2 = _mm256_set1_epi8(static_cast<char>(0xC0));
    auto both = [](uint32_t low, uint32_t high) { return uint64_t{low} | uint64_t{high} << 32; };
    uint64_t lead =
        both(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
                 _mm256_and_si256(a, top4), _mm256_set1_epi8(static_cast<char>(0xE0))))),
             static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
                 _mm256_and_si256(b, top4), _mm256_set1_epi8(static_cast<char>(0xE0))))));
    uint64_t trail =
        both(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
                 _mm256_and_si256(a, top2), _mm256_set1_epi8(static_cast<char>(0x80))))),
             static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
                 _mm256_and_si256(b, top2), _mm256_set1_epi8(static_cast<char>(0x80))))));
    if ((lead & kFirst48) != kLeads || (trail & kFirst48) != (~kLeads & kFirst48)) return false;
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2,
                                           1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    __m256i groups[2];
    for (int half = 0; half < 2; ++half) {
        const uint8_t* at = p + 24 * half;
        __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 12)), 1);
        __m256i lanes = _mm256_shuffle_epi8(bytes, order);
        __m256i last = _mm256_and_si256(lanes, _mm256_set1_epi32(0x3F));
        __m256i middle = _mm256_and_si256(_mm256_srli_epi32(lanes, 2), _mm256_set1_epi32(0xFC0));
        __m256i first = _mm256_and_si256(_mm256_srli_epi32(lanes, 4), _mm256_set1_epi32(0xF000));
        groups[half] = _mm256_or_si256(_mm256_or_si256(first, middle), last);
    }
    // Packing keeps 128-bit lanes apart: groups 0, 2, 1, 3 until the quarters are put back.
    *values = _mm256_permute4x64_epi64(_mm256_packus_epi32(groups[0], groups[1]), 0xD8);
    return true;
}

OVIX_TARGET_AVX2 void WriteSixteen(__m256i values, uint16_t* dest) {
    Store(dest, values);
}

OVIX_TARGET_AVX2 void WriteSixteen(__m256i values, uint32_t* dest) {
    Store(dest, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(values)));
    Store(dest + 8, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(values, 1)));
}

OVIX_TARGET_AVX2 void WidenAscii(__m256i bytes, uint16_t* dest) {
    Store(dest, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    Store(dest + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
}

OVIX_TARGET_AVX2 void WidenAscii(__m256i bytes, uint32_t* dest) {
    __m128i low = _mm256_castsi256_si128(bytes), high = _mm256_extracti128_si256(bytes, 1);
    Store(dest, _mm256_cvtepu8_epi32(low));
    Store(dest + 8, _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)));
    Store(dest + 16, _mm256_cvtepu8_epi32(high));
    Store(dest + 24, _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)));
}

// The first `count` values of a lane of 16-bit ones as Latin-1 bytes, those above 0xFF
// as 0xBF, and nothing more.
OVIX_TARGET_AVX2 void StoreUnits8(uint8_t* dest, __m128i units, unsigned count) {
    __m128i above = _mm_cmpgt_epi16(units, _mm_set1_epi16(0xFF));
    // Values from 0x8000 up read as negative: above 0xFF as well.
    above = _mm_or_si128(above, _mm_cmplt_epi16(units, _mm_setzero_si128()));
    __m128i latin1 = _mm_blendv_epi8(units, _mm_set1_epi16(0xBF), above);
    __m128i bytes = _mm_packus_epi16(latin1, latin1);
    if (count >= 4) {
        StoreFirstFew(dest, bytes, count);
        return;
    }
    uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    for (unsigned k = 0; k < count; ++k) dest[k] = static_cast<uint8_t>(four >> (8 * k));
}

OVIX_TARGET_AVX2 void WriteSixteen(__m256i values, uint8_t* dest) {
    StoreUnits8(dest, _mm256_castsi256_si128(values), 8);
    StoreUnits8(dest + 8, _mm256_extracti128_si256(values, 1), 8);
}

OVIX_TARGET_AVX2 void WidenAscii(__m256i bytes, uint8_t* dest) {
    Store(dest, bytes);
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i WordOrders(unsigned low,
                                                                          unsigned high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherOfWords.shuffle[low]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGatherOfWords.shuffle[high])), 1);
}

// The characters of one to three bytes that begin in the 32 bytes at `p` (34 readable):
// Cyrillic, Greek, Arabic, Hebrew or accented Latin text with its spaces and the odd
// 3-byte punctuation mark. Each value is made in a 16-bit lane as though a character
// began there, its high and low bytes apart and 32 at a time, and the lanes that do
// begin one are gathered eight at a time. Blocks go at a fixed stride, so that the next
// one's loads need not wait for this one's result: the trail bytes of a character that
// runs past the 32 bytes are checked here, and `carry` tells the next block that its
// first bytes are those trails. The block is taken only when its bytes (those trails
// included) hold no 4-byte lead and no fault, so that finding where the plain code must
// take over stays with DecodeShort. Overlong forms and surrogates decode as the plain
// code reads them.
struct NarrowBlock {
    __m256i even, odd;   // gathered values of lanes 0-7 | 16-23 and of 8-15 | 24-31
    unsigned counts[4];  // how many of each eight lanes, in order, begin a character
    uint32_t carry;      // trail bytes at the next block's start that belong to this one
    unsigned back;       // with a carry: how far before the next block its character began
};

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline __m256i EveryByte(int value) {
    return _mm256_set1_epi8(static_cast<char>(value));
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline uint32_t TopBits(__m256i bytes) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
}

// The byte constants of the hot path, opaque to the compiler: it would otherwise build
// each one again in every block, two shuffle-port instructions apiece, the port the
// gathering needs, rather than keep it or load it.
struct NarrowConstants {
    __m256i c0, bf, df, x3f, x07;
};

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline NarrowConstants MakeNarrowConstants() {
    NarrowConstants k{EveryByte(0xC0), EveryByte(0xBF), EveryByte(0xDF), EveryByte(0x3F),
                      EveryByte(0x07)};
    asm("" : "+x"(k.c0), "+x"(k.bf), "+x"(k.df), "+x"(k.x3f), "+x"(k.x07));
    return k;
}

OVIX_TARGET_AVX2 __attribute__((always_inline)) inline bool DecodeNarrow(const uint8_t* p,
                                                                         __m256i b0, uint32_t carry,
                                                                         bool latin1,
                                                                         const NarrowConstants& k,
                                                                         NarrowBlock* block) {
    __m256i b1 = Load(p + 1);
    // As signed bytes, trail bytes lie below -64 (0xC0) and leads of 2, 3 and 4 or more
    // bytes above -65, -33 (0xDF) and -17; a blend reads only the top bit, which `b0`
    // adds to each test.
    __m256i isLead = _mm256_and_si256(_mm256_cmpgt_epi8(b0, k.bf), b0);
    __m256i from3 = _mm256_and_si256(_mm256_cmpgt_epi8(b0, k.df), b0);
    uint32_t trail = TopBits(_mm256_cmpgt_epi8(k.c0, b0));
    uint32_t lead = TopBits(isLead), lead3 = TopBits(from3);
    uint64_t expected = uint64_t{lead} << 1 | carry;
    // Whether the byte after the block, and (below) the one after that, are trail bytes.
    uint32_t trailAhead = TopBits(_mm256_cmpgt_epi8(k.c0, b1)) >> 31;

    // 8-bit shifts made of 16-bit ones, the bits crossing from the neighbour masked off.
    // Below a lead the high byte is zero: taking 0xC0 away leaves the lead's bits alone.
    __m256i low2 = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b0, 6), k.c0),
                                   _mm256_and_si256(b1, k.x3f));
    __m256i high = _mm256_and_si256(_mm256_srli_epi16(_mm256_subs_epu8(b0, k.c0), 2), k.x07);
    __m256i low = _mm256_blendv_epi8(b0, low2, isLead);
    if (lead3 != 0) {  // text of 1- and 2-byte characters seldom comes here
        uint32_t lead4 = TopBits(_mm256_cmpgt_epi8(b0, _mm256_set1_epi8(-17))) & TopBits(b0);
        if (lead4 != 0) return false;
        expected |= uint64_t{lead3} << 2;
        __m256i b2 = Load(p + 2);
        trailAhead |= TopBits(_mm256_cmpgt_epi8(k.c0, b2)) >> 31 << 1;
        __m256i low3 = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b1, 6), k.c0),
                                       _mm256_and_si256(b2, k.x3f));
        __m256i high3 =
            _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b0, 4), EveryByte(0xF0)),
                            _mm256_and_si256(_mm256_srli_epi16(b1, 2), EveryByte(0x0F)));
        low = _mm256_blendv_epi8(low, low3, from3);
        high = _mm256_blendv_epi8(high, high3, from3);
    }
    if (static_cast<uint32_t>(expected) != trail) return false;
    // A trail byte just after the block that no lead wants is the next block's business.
    auto ahead = static_cast<uint32_t>(expected >> 32);
    if ((ahead & ~trailAhead) != 0) return false;
    uint32_t starts = ~trail;
    block->carry = ahead;
    block->back = ahead != 0 ? 1 + static_cast<unsigned>(__builtin_clz(starts)) : 0;
    if (latin1) {
        // Values above 0xFF, those with a high byte, become 0xBF.
        __m256i small = _mm256_cmpeq_epi8(high, _mm256_setzero_si256());
        low = _mm256_blendv_epi8(k.bf, low, small);
        high = _mm256_setzero_si256();
    }
    unsigned s0 = starts & 0xFF, s1 = starts >> 8 & 0xFF, s2 = starts >> 16 & 0xFF;
    unsigned s3 = starts >> 24;
    block->even = _mm256_shuffle_epi8(_mm256_unpacklo_epi8(low, high), WordOrders(s0, s2));
    block->odd = _mm256_shuffle_epi8(_mm256_unpackhi_epi8(low, high), WordOrders(s1, s3));
    block->counts[0] = static_cast<unsigned>(__builtin_popcount(s0));
    block->counts[1] = static_cast<unsigned>(__builtin_popcount(s1));
    block->counts[2] = static_cast<unsigned>(__builtin_popcount(s2));
    block->counts[3] = static_cast<unsigned>(__builtin_popcount(s3));
    return true;
}

// Eight 16-bit values as units, whole, whatever follows the group's own.
OVIX_TARGET_AVX2 void StoreEight(uint16_t* dest, __m128i units) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), units);
}
OVIX_TARGET_AVX2 void StoreEight(uint32_t* dest, __m128i units) {
    Store(dest, _mm256_cvtepu16_epi32(units));
}
OVIX_TARGET_AVX2 void StoreEight(uint8_t* dest, __m128i units) {  // values below 0x100
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(units, units));
}

// The eight units at `at` as they are, and put back.
OVIX_TARGET_AVX2 __m256i LoadEight(const uint16_t* at) {
    return _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}
OVIX_TARGET_AVX2 __m256i LoadEight(const uint32_t* at) {
    return Load(at);
}
OVIX_TARGET_AVX2 __m256i LoadEight(const uint8_t* at) {
    return _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
}
OVIX_TARGET_AVX2 void PutBack(uint16_t* at, __m256i units) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(units));
}
OVIX_TARGET_AVX2 void PutBack(uint32_t* at, __m256i units) {
    Store(at, units);
}
OVIX_TARGET_AVX2 void PutBack(uint8_t* at, __m256i units) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(units));
}

OVIX_TARGET_AVX2 void StoreUnits(uint16_t* dest, __m128i units, unsigned count) {
    StoreUnits16(dest, units, count);
}
OVIX_TARGET_AVX2 void StoreUnits(uint32_t* dest, __m128i units, unsigned count) {
    StoreUnits32(dest, units, count);
}
OVIX_TARGET_AVX2 void StoreUnits(uint8_t* dest, __m128i units, unsigned count) {
    StoreUnits8(dest, units, count);
}

// Each group goes out whole, its eight units at the end of the ones before; what the
// last ones write past the block's units lies within the eight after them, which are
// read first and put back as they were. Needs room for eight units past the block's.
template <typename Unit>
OVIX_TARGET_AVX2 __attribute__((always_inline)) inline size_t WriteNarrow(const NarrowBlock& block,
                                                                          Unit* dest) {
    size_t second = block.counts[0], third = second + block.counts[1];
    size_t fourth = third + block.counts[2], total = fourth + block.counts[3];
    __m256i after = LoadEight(dest + total);
    StoreEight(dest, _mm256_castsi256_si128(block.even));
    StoreEight(dest + second, _mm256_castsi256_si128(block.odd));
    StoreEight(dest + third, _mm256_extracti128_si256(block.even, 1));
    StoreEight(dest + fourth, _mm256_extracti128_si256(block.odd, 1));
    PutBack(dest + total, after);
    return total;
}

// Blocks of 32 ASCII bytes go whole; others through the first of ThreeByteRun (when the
// block begins with a 3-byte lead), DecodeNarrow and DecodeShort that takes them. Each
// writes at most 32 units. A 4-byte form or a fault ends the run before it. When a block
// that continues a character from DecodeNarrow's last is not one it takes, the run goes
// back to that character's lead, whose unit is then written again, the same.
#define OVIX_AVX2_DECODE(Name, Unit, kLatin1)                                                   \
    OVIX_TARGET_AVX2 size_t Name(const uint8_t* source, size_t length, Unit* dest, size_t room, \
                                 size_t* written) {                                             \
        size_t i = 0, w = 0;                                                                    \
        uint32_t carry = 0;                                                                     \
        unsigned back = 0;                                                                      \
        const NarrowConstants constants = MakeNarrowConstants();                                \
        while (length - i >= kBlock && room - w >= kBlock) {                                    \
            __m256i bytes = Load(source + i);                                                   \
            if (carry == 0) {                                                                   \
                if (_mm256_movemask_epi8(bytes) == 0) {                                         \
                    WidenAscii(bytes, dest + w);                                                \
                    i += kBlock;                                                                \
                    w += kBlock;                                                                \
                    continue;                                                                   \
                }                                                                               \
                __m256i sixteen;                                                                \
                if (source[i] >= 0xE0 && length - i >= 2 * kBlock &&                            \
                    ThreeByteRun(source + i, &sixteen)) {                                       \
                    WriteSixteen(sixteen, dest + w);                                            \
                    i += 48;                                                                    \
                    w += 16;                                                                    \
                    continue;                                                                   \
                }                                                                               \
            }                                                                                   \
            NarrowBlock narrow;                                                                 \
            if (length - i >= kBlock + 2 && room - w >= kBlock + 8 &&                           \
                DecodeNarrow(source + i, bytes, carry, kLatin1, constants, &narrow)) {          \
                w += WriteNarrow(narrow, dest + w);                                             \
                i += kBlock;                                                                    \
                carry = narrow.carry;                                                           \
                back = narrow.back;                                                             \
                continue;                                                                       \
            }                                                                                   \
            if (carry != 0) {                                                                   \
                i -= back;                                                                      \
                w -= 1;                                                                         \
                carry = 0;                                                                      \
                continue;                                                                       \
            }                                                                                   \
            ShortBlock block = DecodeShort(source + i);                                         \
            StoreUnits(dest + w, block.low, block.lowCount);                                    \
            StoreUnits(dest + w + block.lowCount, block.high, block.highCount);                 \
            w += block.lowCount + block.highCount;                                              \
            i += block.bytes;                                                                   \
            if (block.damaged || block.bytes == 0) break;                                       \
        }                                                                                       \
        *written += w;                                                                          \
        /* The last character written may end a little past the last block. */                  \
        return i + static_cast<size_t>(__builtin_popcount(carry));                              \
    }

OVIX_AVX2_DECODE(UTF8ToLatin1, uint8_t, true)
OVIX_AVX2_DECODE(UTF8ToUTF16, uint16_t, false)
OVIX_AVX2_DECODE(UTF8ToUTF32, uint32_t, false)

#undef OVIX_AVX2_DECODE

}  // namespace
}  // namespace avx2

// AVX-512 with byte and word compression (VBMI2). Each value is computed in a lane of its
// own, as though every position began a character, and the lanes that do are then
// compressed into place: no lookup tables. Blocks hold 1-, 2- and 3-byte characters;
// 4-byte forms, surrogates and damage end a kernel's run at the character before them.
namespace avx512 {
namespace {

// A UTF-8 block is taken at a fixed stride, so that the next block's loads need not wait
// for this one's result: each lane computes the value of a character beginning there,
// and the lanes that do begin one are compressed into place. The trail bytes of a
// character that runs past the block are checked by this block (`carry` tells the next
// one that its first bytes are those trails). A block with anything it does not handle
// writes only the characters before it and ends the run there.
struct DecodedBlock {
    __m512i values;   // 16-bit lanes for a narrow block, 32-bit for a wide one
    uint32_t starts;  // lanes that begin a character to be written
    uint32_t carry;   // trail bytes at the next block's start that belong to this one
    size_t cut;       // when not whole: where the plain code takes over
    bool whole;
};

// `expected` and `actual` mark trail bytes over the block and the bytes after it.
inline void Judge(DecodedBlock& block, unsigned size, uint64_t expected, uint64_t actual,
                  uint64_t invalid, uint32_t nonTrail) {
    // Inside the block every byte must be what the leads before it make it; a trail
    // byte just after the block that no lead wants is the next block's business.
    uint64_t bad = ((expected ^ actual) & LowBits(size)) | (expected & ~actual) | invalid;
    block.whole = bad == 0;
    if (block.whole) {
        block.starts = nonTrail;
        block.carry = static_cast<uint32_t>(expected >> size);
        block.cut = size;
    } else {
        block.cut = CutBefore(bad, expected, nonTrail);
        block.starts = nonTrail & static_cast<uint32_t>(LowBits(static_cast<unsigned>(block.cut)));
        block.carry = 0;
    }
}

constexpr size_t kNarrowBlock = 32;  // 1- to 3-byte characters, 2 bytes read beyond
constexpr size_t kWideBlock = 16;    // 1- to 4-byte characters, 3 bytes read beyond
constexpr size_t kDecodeReach = 64;  // what a block may read, and the ASCII stride

OVIX_TARGET_AVX512 DecodedBlock DecodeNarrow(const uint8_t* p, uint32_t carry) {
    __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2));
    const __m256i leadFloor = _mm256_set1_epi8(static_cast<char>(0xC0));
    // As signed bytes the trail bytes 0x80-0xBF are exactly those below 0xC0.
    __mmask32 trail = _mm256_cmplt_epi8_mask(b0, leadFloor);
    __mmask32 trailAhead = _mm256_cmplt_epi8_mask(b2, leadFloor);
    __mmask32 lead = _mm256_cmpge_epu8_mask(b0, leadFloor);
    __mmask32 lead3 = _mm256_cmpge_epu8_mask(b0, _mm256_set1_epi8(static_cast<char>(0xE0)));
    __mmask32 lead4 = _mm256_cmpge_epu8_mask(b0, _mm256_set1_epi8(static_cast<char>(0xF0)));
    lead3 &= ~lead4;
    uint32_t lead23 = lead & ~lead4;

    DecodedBlock block;
    uint64_t expected = uint64_t{lead23} << 1 | uint64_t{lead3} << 2 | carry;
    uint64_t actual = uint64_t{trail} | uint64_t{trailAhead >> 30} << 32;
    Judge(block, kNarrowBlock, expected, actual, lead4, ~trail);

    __m512i w0 = _mm512_cvtepu8_epi16(b0);
    __m512i t1 = _mm512_and_si512(_mm512_cvtepu8_epi16(b1), _mm512_set1_epi16(0x3F));
    __m512i t2 = _mm512_and_si512(_mm512_cvtepu8_epi16(b2), _mm512_set1_epi16(0x3F));
    __m512i two =
        _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(w0, _mm512_set1_epi16(0x1F)), 6), t1);
    // The 16-bit shift keeps just the lead's low 4 bits.
    __m512i three =
        _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(w0, 12), _mm512_slli_epi16(t1, 6)), t2);
    __m512i values = _mm512_mask_mov_epi16(w0, lead23 & ~lead3, two);
    block.values = _mm512_mask_mov_epi16(values, lead3, three);
    return block;
}

// The values of characters whose first four bytes stand in the columns of 32-bit lanes:
// `lead` marks the lanes that begin a form of two bytes or more, `lead34` of three or
// more, `lead4` of four. Values above 0x10FFFF come out as U+FFFD.
OVIX_TARGET_AVX512 __m512i ValuesOfColumns(__m512i w0, __m512i b1, __m512i b2, __m512i b3,
                                           __mmask16 lead, __mmask16 lead34, __mmask16 lead4) {
    const __m512i six = _mm512_set1_epi32(0x3F);
    __m512i t1 = _mm512_and_si512(b1, six);
    __m512i t2 = _mm512_and_si512(b2, six);
    __m512i t3 = _mm512_and_si512(b3, six);
    __m512i two =
        _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(w0, _mm512_set1_epi32(0x1F)), 6), t1);
    __m512i three = _mm512_or_si512(
        _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(w0, _mm512_set1_epi32(0x0F)), 12),
                        _mm512_slli_epi32(t1, 6)),
        t2);
    __m512i four = _mm512_or_si512(
        _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(w0, _mm512_set1_epi32(0x07)), 18),
                        _mm512_slli_epi32(t1, 12)),
        _mm512_or_si512(_mm512_slli_epi32(t2, 6), t3));
    four = _mm512_mask_mov_epi32(four, _mm512_cmpgt_epu32_mask(four, _mm512_set1_epi32(0x10FFFF)),
                                 _mm512_set1_epi32(0xFFFD));
    __m512i values = _mm512_mask_mov_epi32(w0, lead & ~lead34, two);
    values = _mm512_mask_mov_epi32(values, lead34 & ~lead4, three);
    return _mm512_mask_mov_epi32(values, lead4, four);
}

OVIX_TARGET_AVX512 DecodedBlock DecodeWide(const uint8_t* p, uint32_t carry) {
    __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
    __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3));
    const __m128i leadFloor = _mm_set1_epi8(static_cast<char>(0xC0));
    __mmask16 trail = _mm_cmplt_epi8_mask(b0, leadFloor);
    __mmask16 trailAhead = _mm_cmplt_epi8_mask(b3, leadFloor);
    __mmask16 invalid = _mm_cmpge_epu8_mask(b0, _mm_set1_epi8(static_cast<char>(0xF8)));
    __mmask16 lead = _mm_cmpge_epu8_mask(b0, leadFloor) & ~invalid;
    __mmask16 lead34 = _mm_cmpge_epu8_mask(b0, _mm_set1_epi8(static_cast<char>(0xE0))) & ~invalid;
    __mmask16 lead4 = _mm_cmpge_epu8_mask(b0, _mm_set1_epi8(static_cast<char>(0xF0))) & ~invalid;

    DecodedBlock block;
    uint64_t expected = uint64_t{lead} << 1 | uint64_t{lead34} << 2 | uint64_t{lead4} << 3 | carry;
    uint64_t actual = uint64_t{trail} | uint64_t{static_cast<uint16_t>(trailAhead >> 13)} << 16;
    Judge(block, kWideBlock, expected, actual, invalid, static_cast<uint16_t>(~trail));

    block.values =
        ValuesOfColumns(_mm512_cvtepu8_epi32(b0), _mm512_cvtepu8_epi32(b1),
                        _mm512_cvtepu8_epi32(b2), _mm512_cvtepu8_epi32(b3), lead, lead34, lead4);
    return block;
}

OVIX_TARGET_AVX512 bool Ascii64(const uint8_t* p, __m512i* bytes) {
    *bytes = _mm512_loadu_si512(p);
    return _mm512_movepi8_mask(*bytes) == 0;
}

// What the three decoders write of a block: each returns the units written.
struct ToUTF16 {
    using Unit = uint16_t;
    static constexpr bool kWideBlocks = true;

    OVIX_TARGET_AVX512 static void Ascii(__m512i bytes, Unit* dest) {
        _mm512_storeu_si512(dest, _mm512_cvtepu8_epi16(_mm512_castsi512_si256(bytes)));
        _mm512_storeu_si512(dest + 32, _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(bytes, 1)));
    }
    OVIX_TARGET_AVX512 static unsigned Narrow(const DecodedBlock& block, Unit* dest) {
        unsigned count = static_cast<unsigned>(__builtin_popcount(block.starts));
        _mm512_mask_storeu_epi16(dest, static_cast<__mmask32>(LowBits(count)),
                                 _mm512_maskz_compress_epi16(block.starts, block.values));
        return count;
    }
    // Values above 0xFFFF go out as surrogate pairs: both halves in one 32-bit lane, the
    // high one first, then the lanes are compressed to the 16-bit units they hold.
    OVIX_TARGET_AVX512 static unsigned Wide(const DecodedBlock& block, Unit* dest) {
        __m512i values = block.values;
        __mmask16 pair = _mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x10000));
        __m512i offset = _mm512_sub_epi32(values, _mm512_set1_epi32(0x10000));
        __m512i high = _mm512_add_epi32(_mm512_srli_epi32(offset, 10), _mm512_set1_epi32(0xD800));
        __m512i low = _mm512_add_epi32(_mm512_and_si512(offset, _mm512_set1_epi32(0x3FF)),
                                       _mm512_set1_epi32(0xDC00));
        __m512i units =
            _mm512_mask_mov_epi32(values, pair, _mm512_or_si512(high, _mm512_slli_epi32(low, 16)));
        __m512i length =
            _mm512_mask_mov_epi32(_mm512_set1_epi32(0xFFFF), pair, _mm512_set1_epi32(-1));
        __mmask16 starts = static_cast<__mmask16>(block.starts);
        __m512i packed = _mm512_maskz_compress_epi32(starts, units);
        __m512i lengths = _mm512_maskz_compress_epi32(starts, length);
        __mmask32 keep = _mm512_test_epi16_mask(lengths, lengths);
        unsigned count = static_cast<unsigned>(__builtin_popcount(keep));
        _mm512_mask_storeu_epi16(dest, static_cast<__mmask32>(LowBits(count)),
                                 _mm512_maskz_compress_epi16(keep, packed));
        return count;
    }
};

struct ToUTF32 {
    using Unit = uint32_t;
    static constexpr bool kWideBlocks = true;

    OVIX_TARGET_AVX512 static void Ascii(__m512i bytes, Unit* dest) {
        _mm512_storeu_si512(dest, _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, 0)));
        _mm512_storeu_si512(dest + 16, _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, 1)));
        _mm512_storeu_si512(dest + 32, _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, 2)));
        _mm512_storeu_si512(dest + 48, _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, 3)));
    }
    OVIX_TARGET_AVX512 static unsigned Narrow(const DecodedBlock& block, Unit* dest) {
        unsigned count = static_cast<unsigned>(__builtin_popcount(block.starts));
        __m512i units = _mm512_maskz_compress_epi16(block.starts, block.values);
        uint64_t mask = LowBits(count);
        _mm512_mask_storeu_epi32(dest, static_cast<__mmask16>(mask),
                                 _mm512_cvtepu16_epi32(_mm512_castsi512_si256(units)));
        _mm512_mask_storeu_epi32(dest + 16, static_cast<__mmask16>(mask >> 16),
                                 _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(units, 1)));
        return count;
    }
    OVIX_TARGET_AVX512 static unsigned Wide(const DecodedBlock& block, Unit* dest) {
        unsigned count = static_cast<unsigned>(__builtin_popcount(block.starts));
        __mmask16 starts = static_cast<__mmask16>(block.starts);
        _mm512_mask_storeu_epi32(dest, static_cast<__mmask16>(LowBits(count)),
                                 _mm512_maskz_compress_epi32(starts, block.values));
        return count;
    }
};

// Values above 0xFF become 0xBF; 4-byte forms are left to the plain code.
struct ToLatin1 {
    using Unit = uint8_t;
    static constexpr bool kWideBlocks = false;

    OVIX_TARGET_AVX512 static void Ascii(__m512i bytes, Unit* dest) {
        _mm512_storeu_si512(dest, bytes);
    }
    OVIX_TARGET_AVX512 static unsigned Narrow(const DecodedBlock& block, Unit* dest) {
        __m512i values = block.values;
        values =
            _mm512_mask_mov_epi16(values, _mm512_cmpgt_epu16_mask(values, _mm512_set1_epi16(0xFF)),
                                  _mm512_set1_epi16(0xBF));
        unsigned count = static_cast<unsigned>(__builtin_popcount(block.starts));
        __m512i units = _mm512_maskz_compress_epi16(block.starts, values);
        _mm256_mask_storeu_epi8(dest, static_cast<__mmask32>(LowBits(count)),
                                _mm512_cvtepi16_epi8(units));
        return count;
    }
    static unsigned Wide(const DecodedBlock&, Unit*) { return 0; }
};

OVIX_TARGET_AVX512 bool HasFourByteLead(const uint8_t* p) {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_cmpge_epu8_mask(bytes, _mm256_set1_epi8(static_cast<char>(0xF0))) != 0;
}

// Up to 16 characters of one to four bytes from the front of 64 bytes that begin one,
// for text dense with 4-byte forms: the bytes at each character's start, and those 1, 2
// and 3 places after it, are compressed into four rows, and each character's value is
// made in a 32-bit lane from its column. Characters are taken up to the 17th start, the
// first one that runs past the 64 bytes, or the first fault (as Judge cuts for it).
struct GatheredBlock {
    __m512i values;
    unsigned count;
    size_t bytes;
    bool damaged;
};

alignas(64) constexpr uint8_t kBytePositions[64] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// The bytes at the positions in `at`, in order, widened to 32-bit lanes: 16 at most.
OVIX_TARGET_AVX512 __m512i Row(__m512i bytes, uint64_t at) {
    return _mm512_cvtepu8_epi32(_mm512_castsi512_si128(_mm512_maskz_compress_epi8(at, bytes)));
}

OVIX_TARGET_AVX512 GatheredBlock GatherSixteen(const uint8_t* p) {
    __m512i bytes = _mm512_loadu_si512(p);
    const __m512i leadFloor = _mm512_set1_epi8(static_cast<char>(0xC0));
    uint64_t trail = _mm512_cmplt_epi8_mask(bytes, leadFloor);
    uint64_t invalid = _mm512_cmpge_epu8_mask(bytes, _mm512_set1_epi8(static_cast<char>(0xF8)));
    uint64_t lead = _mm512_cmpge_epu8_mask(bytes, leadFloor) & ~invalid;
    uint64_t lead34 =
        _mm512_cmpge_epu8_mask(bytes, _mm512_set1_epi8(static_cast<char>(0xE0))) & ~invalid;
    uint64_t lead4 =
        _mm512_cmpge_epu8_mask(bytes, _mm512_set1_epi8(static_cast<char>(0xF0))) & ~invalid;
    uint64_t nonTrail = ~trail;

    unsigned stop = 64;
    if (__builtin_popcountll(nonTrail) > 16) {
        __m512i startsAt = _mm512_maskz_compress_epi8(
            nonTrail, _mm512_load_si512(reinterpret_cast<const void*>(kBytePositions)));
        stop =
            static_cast<unsigned>(_mm_cvtsi128_si32(_mm512_extracti32x4_epi32(startsAt, 1)) & 0xFF);
    }
    uint64_t expected = lead << 1 | lead34 << 2 | lead4 << 3;
    // A trail byte missing at the 17th start is a fault of the 16th character.
    uint64_t before = LowBits(stop);
    uint64_t through = stop == 64 ? ~uint64_t{0} : LowBits(stop + 1);
    uint64_t bad =
        (trail & ~expected & before) | (expected & ~trail & through) | (invalid & before);
    uint64_t runsPast =
        (lead & uint64_t{1} << 63) | (lead34 & uint64_t{3} << 62) | (lead4 & uint64_t{7} << 61);
    GatheredBlock block;
    block.damaged = false;
    if (bad != 0) {
        unsigned cut = static_cast<unsigned>(CutBefore(bad, expected, nonTrail));
        if (cut < stop) {
            stop = cut;
            block.damaged = true;
        }
    }
    runsPast &= LowBits(stop);
    if (runsPast != 0) {
        stop = static_cast<unsigned>(__builtin_ctzll(runsPast));
        block.damaged = false;
    }
    uint64_t starts = nonTrail & LowBits(stop);
    block.count = static_cast<unsigned>(__builtin_popcountll(starts));
    block.bytes = stop;

    __m512i w0 = Row(bytes, starts);
    __mmask16 has2 = _mm512_cmpge_epu32_mask(w0, _mm512_set1_epi32(0xC0));
    __mmask16 has3 = _mm512_cmpge_epu32_mask(w0, _mm512_set1_epi32(0xE0));
    __mmask16 has4 = _mm512_cmpge_epu32_mask(w0, _mm512_set1_epi32(0xF0));
    block.values = ValuesOfColumns(w0, Row(bytes, starts << 1), Row(bytes, starts << 2),
                                   Row(bytes, starts << 3), has2, has3, has4);
    return block;
}

// Each block writes at most 64 units, hence the room asked for.
template <typename Out>
OVIX_TARGET_AVX512 size_t DecodeRun(const uint8_t* source, size_t length, typename Out::Unit* dest,
                                    size_t room, size_t* written) {
    size_t i = 0, w = 0;
    uint32_t carry = 0;
    while (length - i >= kDecodeReach && room - w >= kDecodeReach) {
        __m512i ascii;
        if (Ascii64(source + i, &ascii)) {  // no carry either, then
            Out::Ascii(ascii, dest + w);
            i += kDecodeReach;
            w += kDecodeReach;
            continue;
        }
        bool wide = Out::kWideBlocks && HasFourByteLead(source + i);
        if (wide && carry == 0) {
            GatheredBlock gathered = GatherSixteen(source + i);
            DecodedBlock block;
            block.values = gathered.values;
            block.starts = static_cast<uint32_t>(LowBits(gathered.count));
            w += Out::Wide(block, dest + w);
            i += gathered.bytes;
            if (gathered.damaged || gathered.bytes == 0) break;
            continue;
        }
        DecodedBlock block = wide ? DecodeWide(source + i, carry) : DecodeNarrow(source + i, carry);
        w += wide ? Out::Wide(block, dest + w) : Out::Narrow(block, dest + w);
        if (!block.whole) {
            *written += w;
            return i + block.cut;
        }
        i += wide ? kWideBlock : kNarrowBlock;
        carry = block.carry;
    }
    *written += w;
    // The last character written may end a little past the last block.
    return i + static_cast<size_t>(__builtin_popcount(carry));
}

OVIX_TARGET_AVX512 size_t UTF8ToUTF16(const uint8_t* source, size_t length, uint16_t* dest,
                                      size_t room, size_t* written) {
    return DecodeRun<ToUTF16>(source, length, dest, room, written);
}

OVIX_TARGET_AVX512 size_t UTF8ToUTF32(const uint8_t* source, size_t length, uint32_t* dest,
                                      size_t room, size_t* written) {
    return DecodeRun<ToUTF32>(source, length, dest, room, written);
}

OVIX_TARGET_AVX512 size_t UTF8ToLatin1(const uint8_t* source, size_t length, uint8_t* dest,
                                       size_t room, size_t* written) {
    return DecodeRun<ToLatin1>(source, length, dest, room, written);
}

// The UTF-8 forms of 16 code points, each in the low bytes of its lane, and a mask of
// the bytes that belong to them; lanes in `silent` give no bytes. Without `kFour` the
// values are below 0x10000.
template <bool kFour>
OVIX_TARGET_AVX512 __m512i EncodeLanes(__m512i values, __mmask16 silent, uint64_t* keep) {
    __mmask16 two = _mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x80));
    __mmask16 three = _mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x800));
    const __m512i six = _mm512_set1_epi32(0x3F);
    const __m512i trail = _mm512_set1_epi32(0x80);
    // Trail bytes of bits 0-5 and 6-11.
    __m512i last = _mm512_or_si512(_mm512_and_si512(values, six), trail);
    __m512i middle = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(values, 6), six), trail);
    __m512i of2 =
        _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi32(values, 6), _mm512_set1_epi32(0xC0)),
                        _mm512_slli_epi32(last, 8));
    __m512i of3 =
        _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi32(values, 12), _mm512_set1_epi32(0xE0)),
                        _mm512_or_si512(_mm512_slli_epi32(middle, 8), _mm512_slli_epi32(last, 16)));
    __m512i bytes = _mm512_mask_mov_epi32(values, two, of2);
    bytes = _mm512_mask_mov_epi32(bytes, three, of3);
    __m512i length = _mm512_mask_mov_epi32(_mm512_set1_epi32(0xFF), two, _mm512_set1_epi32(0xFFFF));
    length = _mm512_mask_mov_epi32(length, three, _mm512_set1_epi32(0xFFFFFF));
    if constexpr (kFour) {
        __mmask16 four = _mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x10000));
        __m512i first =
            _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(values, 12), six), trail);
        __m512i of4 = _mm512_or_si512(
            _mm512_or_si512(_mm512_srli_epi32(values, 18), _mm512_set1_epi32(0xF0)),
            _mm512_or_si512(
                _mm512_slli_epi32(first, 8),
                _mm512_or_si512(_mm512_slli_epi32(middle, 16), _mm512_slli_epi32(last, 24))));
        bytes = _mm512_mask_mov_epi32(bytes, four, of4);
        length = _mm512_mask_mov_epi32(length, four, _mm512_set1_epi32(-1));
        length = _mm512_mask_mov_epi32(length, silent, _mm512_setzero_si512());
    }
    *keep = _mm512_test_epi8_mask(length, length);
    return bytes;
}

// Writes the kept bytes of a vector and nothing else.
OVIX_TARGET_AVX512 unsigned StoreKept(__m512i bytes, uint64_t keep, uint8_t* dest) {
    unsigned count = static_cast<unsigned>(__builtin_popcountll(keep));
    _mm512_mask_storeu_epi8(dest, LowBits(count), _mm512_maskz_compress_epi8(keep, bytes));
    return count;
}

constexpr size_t kEncodeLanes = 16;
constexpr size_t kEncodeRoom = 64;

OVIX_TARGET_AVX512 __mmask16 InRange16(__m256i units, uint16_t first, uint16_t last) {
    __m256i offset = _mm256_sub_epi16(units, _mm256_set1_epi16(static_cast<short>(first)));
    return _mm256_cmple_epu16_mask(offset, _mm256_set1_epi16(static_cast<short>(last - first)));
}

// 32 values below 0x800 in 16-bit lanes: one or two bytes each.
OVIX_TARGET_AVX512 unsigned EncodeShort(__m512i units, uint8_t* dest) {
    __mmask32 two = _mm512_cmpge_epu16_mask(units, _mm512_set1_epi16(0x80));
    __m512i of2 = _mm512_or_si512(
        _mm512_or_si512(_mm512_srli_epi16(units, 6), _mm512_set1_epi16(0xC0)),
        _mm512_slli_epi16(_mm512_or_si512(_mm512_and_si512(units, _mm512_set1_epi16(0x3F)),
                                          _mm512_set1_epi16(0x80)),
                          8));
    __m512i length = _mm512_mask_mov_epi16(_mm512_set1_epi16(0xFF), two,
                                           _mm512_set1_epi16(static_cast<short>(0xFFFF)));
    return StoreKept(_mm512_mask_mov_epi16(units, two, of2), _mm512_test_epi8_mask(length, length),
                     dest);
}

// Blocks of ASCII or of values below 0x800 go 32 units at a time, others 16. A surrogate
// pair gives its 4 bytes in the high surrogate's lane and none in the low one's; a high
// surrogate without its partner in the block ends the run before it.
OVIX_TARGET_AVX512 size_t UTF16ToUTF8(const uint16_t* source, size_t length, uint8_t* dest,
                                      size_t room, size_t* written) {
    size_t i = 0, w = 0;
    while (length - i > 32 && room - w >= kEncodeRoom) {
        __m512i wideUnits = _mm512_loadu_si512(source + i);
        if (_mm512_test_epi16_mask(wideUnits, _mm512_set1_epi16(static_cast<short>(0xFF80))) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + w),
                                _mm512_cvtepi16_epi8(wideUnits));
            i += 32;
            w += 32;
            continue;
        }
        if (_mm512_test_epi16_mask(wideUnits, _mm512_set1_epi16(static_cast<short>(0xF800))) == 0) {
            w += EncodeShort(wideUnits, dest + w);
            i += 32;
            continue;
        }
        __m256i units = _mm512_castsi512_si256(wideUnits);
        uint64_t keep;
        if (InRange16(units, 0xD800, 0xDFFF) == 0) {
            __m512i bytes = EncodeLanes<false>(_mm512_cvtepu16_epi32(units), 0, &keep);
            w += StoreKept(bytes, keep, dest + w);
            i += kEncodeLanes;
            continue;
        }
        __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 1));
        __mmask16 high = InRange16(units, 0xD800, 0xDBFF);
        __mmask16 pairs = high & InRange16(next, 0xDC00, 0xDFFF) & 0x7FFF;
        __mmask16 lone = high & ~pairs;
        size_t take = lone == 0 ? kEncodeLanes : static_cast<size_t>(__builtin_ctz(lone));
        __m512i values = _mm512_cvtepu16_epi32(units);
        __m512i lows = _mm512_and_si512(_mm512_cvtepu16_epi32(next), _mm512_set1_epi32(0x3FF));
        __m512i joined = _mm512_add_epi32(
            _mm512_or_si512(
                _mm512_slli_epi32(_mm512_and_si512(values, _mm512_set1_epi32(0x3FF)), 10), lows),
            _mm512_set1_epi32(0x10000));
        values = _mm512_mask_mov_epi32(values, pairs, joined);
        __m512i bytes = EncodeLanes<true>(values, static_cast<__mmask16>(pairs << 1), &keep);
        w += StoreKept(bytes, keep & LowBits(4 * static_cast<unsigned>(take)), dest + w);
        i += take;
        if (take < kEncodeLanes) break;
    }
    *written += w;
    return i;
}

// The 16 values are loaded before at most 64 bytes go out at or before their first value,
// so converting in place never overwrites a value not yet read.
OVIX_TARGET_AVX512 size_t UTF32ToUTF8(const uint32_t* source, size_t length, uint8_t* dest,
                                      size_t room, size_t* written) {
    size_t i = 0, w = 0;
    while (length - i >= kEncodeLanes && room - w >= kEncodeRoom) {
        __m512i values = _mm512_loadu_si512(source + i);
        if (_mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x80)) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + w), _mm512_cvtepi32_epi8(values));
            i += kEncodeLanes;
            w += kEncodeLanes;
            continue;
        }
        __mmask16 beyond = _mm512_cmpgt_epu32_mask(values, _mm512_set1_epi32(0x10FFFF));
        values = _mm512_mask_mov_epi32(values, beyond, _mm512_set1_epi32(0xFFFD));
        uint64_t keep;
        __m512i bytes = EncodeLanes<true>(values, 0, &keep);
        w += StoreKept(bytes, keep, dest + w);
        i += kEncodeLanes;
    }
    *written += w;
    return i;
}

OVIX_TARGET_AVX512 size_t AsciiBytes(const uint8_t* source, size_t length, uint8_t* dest,
                                     size_t room, size_t* written) {
    size_t i = 0;
    __m512i ascii;
    while (length - i >= 64 && room - i >= 64 && Ascii64(source + i, &ascii)) {
        _mm512_storeu_si512(dest + i, ascii);
        i += 64;
    }
    *written += i;
    return i;
}

OVIX_TARGET_AVX512 size_t Latin1ToUTF8(const uint8_t* source, size_t length, uint8_t* dest,
                                       size_t room, size_t* written) {
    size_t i = 0, w = 0;
    while (length - i >= 32 && room - w >= 64) {
        __m512i ascii;
        if (length - i >= 64 && Ascii64(source + i, &ascii)) {
            _mm512_storeu_si512(dest + w, ascii);
            i += 64;
            w += 64;
            continue;
        }
        __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        w += EncodeShort(_mm512_cvtepu8_epi16(bytes), dest + w);
        i += 32;
    }
    *written += w;
    return i;
}

}  // namespace
}  // namespace avx512

const TranscodeKernels KernelTables<TranscodeKernels>::sse2 = {
    .asciiBytes = sse2::AsciiBytesToBytes,
    .latin1ToUTF8 = sse2::AsciiBytesToBytes,
    .utf8ToLatin1 = sse2::AsciiBytesToBytes,
    .utf16ToUTF8 = sse2::UTF16ToUTF8,
    .utf32ToUTF8 = sse2::UTF32ToUTF8,
    .utf8ToUTF16 = sse2::UTF8ToUTF16,
    .utf8ToUTF32 = sse2::UTF8ToUTF32,
};

const TranscodeKernels KernelTables<TranscodeKernels>::avx2 = {
    .asciiBytes = avx2::AsciiBytesToBytes,
    .latin1ToUTF8 = avx2::Latin1ToUTF8,
    .utf8ToLatin1 = avx2::UTF8ToLatin1,
    .utf16ToUTF8 = avx2::UTF16ToUTF8,
    .utf32ToUTF8 = avx2::UTF32ToUTF8,
    .utf8ToUTF16 = avx2::UTF8ToUTF16,
    .utf8ToUTF32 = avx2::UTF8ToUTF32,
};

const TranscodeKernels KernelTables<TranscodeKernels>::avx512 = {
    .asciiBytes = avx512::AsciiBytes,
    .latin1ToUTF8 = avx512::Latin1ToUTF8,
    .utf8ToLatin1 = avx512::UTF8ToLatin1,
    .utf16ToUTF8 = avx512::UTF16ToUTF8,
    .utf32ToUTF8 = avx512::UTF32ToUTF8,
    .utf8ToUTF16 = avx512::UTF8ToUTF16,
    .utf8ToUTF32 = avx512::UTF8ToUTF32,
};

}  // namespace ovix::kernels

#endif
