// Transcoder block kernels for AVX2: runs of ASCII, 32 units at a time, and UTF-8 of
// values below 0x800 from UTF-16 and Latin-1, 16 at a time. Everything else goes back
// to the plain code.
#include "transcode_blocks.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace ovix::kernels {

namespace avx2 {
namespace {

constexpr size_t kBlock = 32;

__attribute__((target("avx2"))) __m256i Load(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}
__attribute__((target("avx2"))) void Store(void* at, __m256i value) {
    _mm256_storeu_si256(static_cast<__m256i*>(at), value);
}

__attribute__((target("avx2"))) size_t AsciiBytesToBytes(const uint8_t* source, size_t length,
                                                         uint8_t* dest, size_t room,
                                                         size_t* written) {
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
__attribute__((target("avx2"))) void StoreFirst(uint8_t* dest, __m128i bytes, unsigned count) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), bytes);
    const __m128i position = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i last8 = _mm_shuffle_epi8(
        bytes, _mm_add_epi8(position, _mm_set1_epi8(static_cast<char>(count - 8))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + count - 8), last8);
}

// Moves down by kDistance the bytes whose shift has that bit, with their shifts.
template <int kDistance>
__attribute__((target("avx2"))) void MoveDown(__m256i& bytes, __m256i& shift) {
    const __m256i bit = _mm256_set1_epi8(kDistance);
    __m256i moving = _mm256_cmpeq_epi8(_mm256_and_si256(shift, bit), bit);
    bytes = _mm256_or_si256(_mm256_andnot_si256(moving, bytes),
                            _mm256_srli_si256(_mm256_and_si256(bytes, moving), kDistance));
    shift = _mm256_or_si256(_mm256_andnot_si256(moving, shift),
                            _mm256_srli_si256(_mm256_and_si256(shift, moving), kDistance));
}

// 16 values below 0x800 in 16-bit lanes, one or two bytes each. Each value's bytes sit
// in its own lane, the second one zero for ASCII; those zeros are squeezed out of each
// 128-bit half by moving every byte down by the number of zeros before it, one bit of
// that number at a time (bytes keep their order, so none lands on another).
__attribute__((target("avx2"))) unsigned EncodeBelow800(__m256i units, uint8_t* dest) {
    __m256i two = _mm256_cmpgt_epi16(units, _mm256_set1_epi16(0x7F));
    __m256i lead = _mm256_or_si256(_mm256_srli_epi16(units, 6), _mm256_set1_epi16(0xC0));
    __m256i trail =
        _mm256_or_si256(_mm256_and_si256(units, _mm256_set1_epi16(0x3F)), _mm256_set1_epi16(0x80));
    __m256i bytes =
        _mm256_blendv_epi8(units, _mm256_or_si256(lead, _mm256_slli_epi16(trail, 8)), two);
    // 1 in the second byte of each ASCII lane: the bytes to squeeze out.
    __m256i gap = _mm256_andnot_si256(two, _mm256_set1_epi16(0x0100));
    __m256i before = _mm256_slli_si256(gap, 1);
    before = _mm256_add_epi8(before, _mm256_slli_si256(before, 1));
    before = _mm256_add_epi8(before, _mm256_slli_si256(before, 2));
    before = _mm256_add_epi8(before, _mm256_slli_si256(before, 4));
    before = _mm256_add_epi8(before, _mm256_slli_si256(before, 8));
    // The gaps themselves stay where they are, as zeros.
    __m256i shift = _mm256_andnot_si256(_mm256_cmpeq_epi8(gap, _mm256_set1_epi8(1)), before);
    MoveDown<1>(bytes, shift);
    MoveDown<2>(bytes, shift);
    MoveDown<4>(bytes, shift);
    MoveDown<8>(bytes, shift);

    uint32_t twoBytes = static_cast<uint32_t>(_mm256_movemask_epi8(two));
    unsigned low = 8 + static_cast<unsigned>(__builtin_popcount(twoBytes & 0xFFFF)) / 2;
    unsigned high = 8 + static_cast<unsigned>(__builtin_popcount(twoBytes >> 16)) / 2;
    StoreFirst(dest, _mm256_castsi256_si128(bytes), low);
    StoreFirst(dest + low, _mm256_extracti128_si256(bytes, 1), high);
    return low + high;
}

__attribute__((target("avx2"))) size_t Utf16ToUtf8(const uint16_t* source, size_t length,
                                                   uint8_t* dest, size_t room, size_t* written) {
    size_t i = 0, w = 0;
    const __m256i notAscii = _mm256_set1_epi16(static_cast<short>(0xFF80));
    const __m256i notShort = _mm256_set1_epi16(static_cast<short>(0xF800));
    while (length - i >= kBlock && room - w >= kBlock) {
        __m256i a = Load(source + i), b = Load(source + i + 16);
        if (_mm256_testz_si256(_mm256_or_si256(a, b), notAscii)) {
            Store(dest + w, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
            i += kBlock;
            w += kBlock;
            continue;
        }
        if (!_mm256_testz_si256(a, notShort)) break;
        w += EncodeBelow800(a, dest + w);
        i += 16;
    }
    *written += w;
    return i;
}

__attribute__((target("avx2"))) size_t Latin1ToUtf8(const uint8_t* source, size_t length,
                                                    uint8_t* dest, size_t room, size_t* written) {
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

// The 32 values are loaded before the 32 bytes go out at or before their first value,
// so converting in place never overwrites a value not yet read.
__attribute__((target("avx2"))) size_t Utf32ToUtf8(const uint32_t* source, size_t length,
                                                   uint8_t* dest, size_t room, size_t* written) {
    size_t i = 0;
    const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFFFFFF80));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    while (length - i >= kBlock && room - i >= kBlock) {
        __m256i a = Load(source + i), b = Load(source + i + 8);
        __m256i c = Load(source + i + 16), d = Load(source + i + 24);
        __m256i all = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        if (!_mm256_testz_si256(all, high)) break;
        __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
        Store(dest + i, _mm256_permutevar8x32_epi32(bytes, order));
        i += kBlock;
    }
    *written += i;
    return i;
}

__attribute__((target("avx2"))) size_t Utf8ToUtf16(const uint8_t* source, size_t length,
                                                   uint16_t* dest, size_t room, size_t* written) {
    size_t i = 0;
    while (length - i >= kBlock && room - i >= kBlock) {
        __m256i bytes = Load(source + i);
        if (_mm256_movemask_epi8(bytes) != 0) break;
        Store(dest + i, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
        Store(dest + i + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
        i += kBlock;
    }
    *written += i;
    return i;
}

__attribute__((target("avx2"))) size_t Utf8ToUtf32(const uint8_t* source, size_t length,
                                                   uint32_t* dest, size_t room, size_t* written) {
    size_t i = 0;
    while (length - i >= kBlock && room - i >= kBlock) {
        __m256i bytes = Load(source + i);
        if (_mm256_movemask_epi8(bytes) != 0) break;
        __m128i low = _mm256_castsi256_si128(bytes), high = _mm256_extracti128_si256(bytes, 1);
        Store(dest + i, _mm256_cvtepu8_epi32(low));
        Store(dest + i + 8, _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)));
        Store(dest + i + 16, _mm256_cvtepu8_epi32(high));
        Store(dest + i + 24, _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)));
        i += kBlock;
    }
    *written += i;
    return i;
}

}  // namespace
}  // namespace avx2

const TranscodeBlocks kTranscodeBlocksAvx2 = {
    avx2::AsciiBytesToBytes, avx2::Latin1ToUtf8, avx2::AsciiBytesToBytes, avx2::Utf16ToUtf8,
    avx2::Utf32ToUtf8,       avx2::Utf8ToUtf16,  avx2::Utf8ToUtf32,
};

}  // namespace ovix::kernels

#endif
