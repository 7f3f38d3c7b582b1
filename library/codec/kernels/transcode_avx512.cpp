// Transcoder block kernels for AVX-512 with byte and word compression (VBMI2). Each
// value is computed in a lane of its own, as though every position began a character,
// and the lanes that do are then compressed into place: no lookup tables. Blocks hold
// 1-, 2- and 3-byte characters; 4-byte forms, surrogates and damage end a kernel's run
// at the character before them.
#include "transcode_blocks.h"

#if defined(__x86_64__)
// GCC 12's AVX-512 headers fill "don't care" operands from a self-initialised variable,
// which its own uninitialised-use warnings then report inside the headers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#define OVIX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,popcnt,bmi")))

namespace ovix::kernels {

namespace avx512 {
namespace {

constexpr uint64_t LowBits(unsigned count) {
    return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

// UTF-8 of 32 bytes, with 2 bytes beyond them read for the characters that end there.
struct DecodedBlock {
    __m512i values;   // the value of the character that begins in each lane
    uint32_t starts;  // lanes that begin a character to be written
    size_t used;      // bytes taken
    bool whole;       // all 32 positions taken: the next block may follow
};

OVIX_AVX512 DecodedBlock DecodeBlock(const uint8_t* p) {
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

    uint64_t expected = uint64_t{lead23} << 1 | uint64_t{lead3} << 2;
    uint64_t actual = uint64_t{trail} | uint64_t{trailAhead >> 30} << 32;
    // Inside the block every byte must be what the leads before it make it; a trail
    // byte just after the block is the next block's business.
    uint64_t bad = ((expected ^ actual) & LowBits(32)) | (expected & ~actual) | lead4;

    DecodedBlock block;
    uint32_t nonTrail = ~trail;
    if (bad == 0) {
        block.used = 32 + static_cast<size_t>(__builtin_popcountll(expected >> 32));
        block.starts = nonTrail;
        block.whole = true;
    } else {
        unsigned first = static_cast<unsigned>(__builtin_ctzll(bad));
        // A missing trail byte cuts before the lead that wanted it; any other fault
        // cuts at itself, every character before it being complete.
        size_t cut = first;
        if (expected >> first & 1) {
            uint64_t before = nonTrail & LowBits(first);
            cut = static_cast<size_t>(63 - __builtin_clzll(before));
        }
        block.used = cut;
        block.starts = nonTrail & static_cast<uint32_t>(LowBits(static_cast<unsigned>(cut)));
        block.whole = false;
    }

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

constexpr size_t kDecodeBlock = 32;
constexpr size_t kDecodeReach = kDecodeBlock + 2;

OVIX_AVX512 bool Ascii64(const uint8_t* p, __m512i* bytes) {
    *bytes = _mm512_loadu_si512(p);
    return _mm512_movepi8_mask(*bytes) == 0;
}

OVIX_AVX512 size_t Utf8ToUtf16(const uint8_t* source, size_t length, uint16_t* dest, size_t room,
                               size_t* written) {
    size_t i = 0, w = 0;
    while (length - i >= kDecodeReach && room - w >= kDecodeBlock) {
        __m512i ascii;
        if (length - i >= 64 && room - w >= 64 && Ascii64(source + i, &ascii)) {
            _mm512_storeu_si512(dest + w, _mm512_cvtepu8_epi16(_mm512_castsi512_si256(ascii)));
            _mm512_storeu_si512(dest + w + 32,
                                _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(ascii, 1)));
            i += 64;
            w += 64;
            continue;
        }
        DecodedBlock block = DecodeBlock(source + i);
        unsigned count = static_cast<unsigned>(__builtin_popcount(block.starts));
        __m512i units = _mm512_maskz_compress_epi16(block.starts, block.values);
        _mm512_mask_storeu_epi16(dest + w, static_cast<__mmask32>(LowBits(count)), units);
        i += block.used;
        w += count;
        if (!block.whole) break;
    }
    *written += w;
    return i;
}

OVIX_AVX512 size_t Utf8ToUtf32(const uint8_t* source, size_t length, uint32_t* dest, size_t room,
                               size_t* written) {
    size_t i = 0, w = 0;
    while (length - i >= kDecodeReach && room - w >= kDecodeBlock) {
        __m512i ascii;
        if (length - i >= 64 && room - w >= 64 && Ascii64(source + i, &ascii)) {
            _mm512_storeu_si512(dest + w,
                                _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(ascii, 0)));
            _mm512_storeu_si512(dest + w + 16,
                                _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(ascii, 1)));
            _mm512_storeu_si512(dest + w + 32,
                                _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(ascii, 2)));
            _mm512_storeu_si512(dest + w + 48,
                                _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(ascii, 3)));
            i += 64;
            w += 64;
            continue;
        }
        DecodedBlock block = DecodeBlock(source + i);
        unsigned count = static_cast<unsigned>(__builtin_popcount(block.starts));
        __m512i units = _mm512_maskz_compress_epi16(block.starts, block.values);
        uint64_t mask = LowBits(count);
        _mm512_mask_storeu_epi32(dest + w, static_cast<__mmask16>(mask),
                                 _mm512_cvtepu16_epi32(_mm512_castsi512_si256(units)));
        _mm512_mask_storeu_epi32(dest + w + 16, static_cast<__mmask16>(mask >> 16),
                                 _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(units, 1)));
        i += block.used;
        w += count;
        if (!block.whole) break;
    }
    *written += w;
    return i;
}

OVIX_AVX512 size_t Utf8ToLatin1(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                                size_t* written) {
    size_t i = 0, w = 0;
    const __m512i latin1Last = _mm512_set1_epi16(0xFF);
    while (length - i >= kDecodeReach && room - w >= kDecodeBlock) {
        __m512i ascii;
        if (length - i >= 64 && room - w >= 64 && Ascii64(source + i, &ascii)) {
            _mm512_storeu_si512(dest + w, ascii);
            i += 64;
            w += 64;
            continue;
        }
        DecodedBlock block = DecodeBlock(source + i);
        __m512i values = block.values;
        values = _mm512_mask_mov_epi16(values, _mm512_cmpgt_epu16_mask(values, latin1Last),
                                       _mm512_set1_epi16(0xBF));
        unsigned count = static_cast<unsigned>(__builtin_popcount(block.starts));
        __m512i units = _mm512_maskz_compress_epi16(block.starts, values);
        _mm256_mask_storeu_epi8(dest + w, static_cast<__mmask32>(LowBits(count)),
                                _mm512_cvtepi16_epi8(units));
        i += block.used;
        w += count;
        if (!block.whole) break;
    }
    *written += w;
    return i;
}

// The UTF-8 forms of 16 values below 0x10000, each in the low bytes of its lane, and a
// mask of the bytes that belong to them.
OVIX_AVX512 __m512i EncodeLanes(__m512i values, uint64_t* keep) {
    __mmask16 two = _mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x80));
    __mmask16 three = _mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x800));
    const __m512i six = _mm512_set1_epi32(0x3F);
    const __m512i trail = _mm512_set1_epi32(0x80);
    __m512i last = _mm512_or_si512(_mm512_and_si512(values, six), trail);
    __m512i middle = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(values, 6), six), trail);
    __m512i of2 =
        _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi32(values, 6), _mm512_set1_epi32(0xC0)),
                        _mm512_slli_epi32(last, 8));
    __m512i of3 =
        _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi32(values, 12), _mm512_set1_epi32(0xE0)),
                        _mm512_or_si512(_mm512_slli_epi32(middle, 8), _mm512_slli_epi32(last, 16)));
    __m512i bytes = _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(values, two, of2), three, of3);
    __m512i length = _mm512_mask_mov_epi32(
        _mm512_mask_mov_epi32(_mm512_set1_epi32(0xFF), two, _mm512_set1_epi32(0xFFFF)), three,
        _mm512_set1_epi32(0xFFFFFF));
    *keep = _mm512_test_epi8_mask(length, length);
    return bytes;
}

// Writes the kept bytes of 16 lanes, at most 48, and nothing else.
OVIX_AVX512 unsigned StoreLanes(__m512i bytes, uint64_t keep, uint8_t* dest) {
    unsigned count = static_cast<unsigned>(__builtin_popcountll(keep));
    _mm512_mask_storeu_epi8(dest, LowBits(count), _mm512_maskz_compress_epi8(keep, bytes));
    return count;
}

constexpr size_t kEncodeLanes = 16;
constexpr size_t kEncodeRoom = 3 * kEncodeLanes;

OVIX_AVX512 size_t Utf16ToUtf8(const uint16_t* source, size_t length, uint8_t* dest, size_t room,
                               size_t* written) {
    size_t i = 0, w = 0;
    const __m512i notAscii = _mm512_set1_epi16(static_cast<short>(0xFF80));
    while (length - i >= kEncodeLanes && room - w >= kEncodeRoom) {
        if (length - i >= 32) {
            __m512i units = _mm512_loadu_si512(source + i);
            if (_mm512_test_epi16_mask(units, notAscii) == 0) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + w),
                                    _mm512_cvtepi16_epi8(units));
                i += 32;
                w += 32;
                continue;
            }
        }
        __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __mmask16 high = _mm256_cmpeq_epi16_mask(
            _mm256_and_si256(units, _mm256_set1_epi16(static_cast<short>(0xFC00))),
            _mm256_set1_epi16(static_cast<short>(0xD800)));
        size_t take = high == 0 ? kEncodeLanes : static_cast<size_t>(__builtin_ctz(high));
        uint64_t keep;
        __m512i bytes = EncodeLanes(_mm512_cvtepu16_epi32(units), &keep);
        w += StoreLanes(bytes, keep & LowBits(4 * static_cast<unsigned>(take)), dest + w);
        i += take;
        if (take < kEncodeLanes) break;
    }
    *written += w;
    return i;
}

// The 16 values are loaded before at most 48 bytes go out at or before their first value,
// so converting in place never overwrites a value not yet read.
OVIX_AVX512 size_t Utf32ToUtf8(const uint32_t* source, size_t length, uint8_t* dest, size_t room,
                               size_t* written) {
    size_t i = 0, w = 0;
    while (length - i >= kEncodeLanes && room - w >= kEncodeRoom) {
        __m512i values = _mm512_loadu_si512(source + i);
        __mmask16 wide = _mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x10000));
        if (_mm512_cmpge_epu32_mask(values, _mm512_set1_epi32(0x80)) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + w), _mm512_cvtepi32_epi8(values));
            i += kEncodeLanes;
            w += kEncodeLanes;
            continue;
        }
        size_t take = wide == 0 ? kEncodeLanes : static_cast<size_t>(__builtin_ctz(wide));
        uint64_t keep;
        __m512i bytes = EncodeLanes(values, &keep);
        w += StoreLanes(bytes, keep & LowBits(4 * static_cast<unsigned>(take)), dest + w);
        i += take;
        if (take < kEncodeLanes) break;
    }
    *written += w;
    return i;
}

OVIX_AVX512 size_t Latin1ToUtf8(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                                size_t* written) {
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
        __mmask32 upper = _mm256_movepi8_mask(bytes);
        __m512i words = _mm512_cvtepu8_epi16(bytes);
        __m512i of2 = _mm512_or_si512(
            _mm512_or_si512(_mm512_srli_epi16(words, 6), _mm512_set1_epi16(0xC0)),
            _mm512_slli_epi16(_mm512_or_si512(_mm512_and_si512(words, _mm512_set1_epi16(0x3F)),
                                              _mm512_set1_epi16(0x80)),
                              8));
        __m512i encoded = _mm512_mask_mov_epi16(words, upper, of2);
        __m512i lengths = _mm512_mask_mov_epi16(_mm512_set1_epi16(0xFF), upper,
                                                _mm512_set1_epi16(static_cast<short>(0xFFFF)));
        uint64_t keep = _mm512_test_epi8_mask(lengths, lengths);
        unsigned count = static_cast<unsigned>(__builtin_popcountll(keep));
        _mm512_mask_storeu_epi8(dest + w, LowBits(count),
                                _mm512_maskz_compress_epi8(keep, encoded));
        i += 32;
        w += count;
    }
    *written += w;
    return i;
}

}  // namespace
}  // namespace avx512

const TranscodeBlocks kTranscodeBlocksAvx512 = {
    avx512::Latin1ToUtf8, avx512::Utf8ToLatin1, avx512::Utf16ToUtf8,
    avx512::Utf32ToUtf8,  avx512::Utf8ToUtf16,  avx512::Utf8ToUtf32,
};

bool TranscodeAvx512Usable() {
    static const bool usable =
        ProcessorKernelLevel() == KernelLevel::Avx512 && __builtin_cpu_supports("avx512vbmi2");
    return usable;
}

}  // namespace ovix::kernels

#endif
