// Transcoder block kernels for AVX2: runs of ASCII, 32 units at a time. Everything else
// goes back to the plain code.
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

__attribute__((target("avx2"))) size_t Utf16ToUtf8(const uint16_t* source, size_t length,
                                                   uint8_t* dest, size_t room, size_t* written) {
    size_t i = 0;
    const __m256i high = _mm256_set1_epi16(static_cast<short>(0xFF80));
    while (length - i >= kBlock && room - i >= kBlock) {
        __m256i a = Load(source + i), b = Load(source + i + 16);
        if (!_mm256_testz_si256(_mm256_or_si256(a, b), high)) break;
        Store(dest + i, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
        i += kBlock;
    }
    *written += i;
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
    avx2::AsciiBytesToBytes, avx2::AsciiBytesToBytes, avx2::AsciiBytesToBytes, avx2::Utf16ToUtf8,
    avx2::Utf32ToUtf8,       avx2::Utf8ToUtf16,       avx2::Utf8ToUtf32,
};

}  // namespace ovix::kernels

#endif
