// Transcoder block kernels for SSE2: runs of ASCII, 16 units at a time. Everything else
// goes back to the plain code.
#include "transcode_blocks.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace ovix::kernels {

namespace sse2 {
namespace {

// Every loop step needs 16 source units and room for 16 output units, since an ASCII unit becomes
// exactly one unit in every one of these conversions.
constexpr size_t kBlock = 16;

// movemask gathers the top bit of each of the 16 bytes, so zero means every byte is below 0x80.
bool AsciiBytes(__m128i bytes) {
    return _mm_movemask_epi8(bytes) == 0;
}

size_t AsciiBytesToBytes(const uint8_t* source, size_t length, uint8_t* dest, size_t room,
                         size_t* written) {
    size_t i = 0;
    // i only grows by 16 while both differences are at least 16, so it never passes length or room
    // and neither subtraction wraps. For example, length 40 and room 100 give two blocks and
    // return 32, leaving the last 8 units to the plain code.
    while (length - i >= kBlock && room - i >= kBlock) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        // A block with any non-ASCII byte is left whole, even if its first bytes are ASCII.
        if (!AsciiBytes(bytes)) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), bytes);
        i += kBlock;
    }
    *written += i;
    return i;
}

size_t Utf16ToUtf8(const uint16_t* source, size_t length, uint8_t* dest, size_t room,
                   size_t* written) {
    size_t i = 0;
    // Masking with 0xFF80 leaves a lane nonzero exactly when the unit is 0x80 or above.
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (length - i >= kBlock && room - i >= kBlock) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 8));
        // Or-ing a and b first lets one test cover all 16 units: lane k is clear only if units k
        // and k+8 both are.
        __m128i over = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF) break;
        // Every unit is below 0x80, so the saturating pack is exact and gives a's 8 bytes, then
        // b's 8, in source order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(a, b));
        i += kBlock;
    }
    *written += i;
    return i;
}

// The 16 values are loaded before the 16 bytes go out at or before their first value,
// so converting in place never overwrites a value not yet read.
size_t Utf32ToUtf8(const uint32_t* source, size_t length, uint8_t* dest, size_t room,
                   size_t* written) {
    size_t i = 0;
    const __m128i high = _mm_set1_epi32(static_cast<int>(0xFFFFFF80));
    while (length - i >= kBlock && room - i >= kBlock) {
        const auto* at = reinterpret_cast<const __m128i*>(source + i);
        __m128i a = _mm_loadu_si128(at), b = _mm_loadu_si128(at + 1);
        __m128i c = _mm_loadu_si128(at + 2), d = _mm_loadu_si128(at + 3);
        __m128i over = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(over, _mm_setzero_si128())) != 0xFFFF) break;
        // Signed saturation is exact for values below 0x80. words holds values 0-7 and more holds
        // 8-15, so the final pack keeps source order.
        __m128i words = _mm_packs_epi32(a, b), more = _mm_packs_epi32(c, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(words, more));
        i += kBlock;
    }
    *written += i;
    return i;
}

size_t Utf8ToUtf16(const uint8_t* source, size_t length, uint16_t* dest, size_t room,
                   size_t* written) {
    size_t i = 0;
    while (length - i >= kBlock && room - i >= kBlock) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (!AsciiBytes(bytes)) break;
        auto* out = reinterpret_cast<__m128i*>(dest + i);
        // Interleaving with zero widens each byte to a 16-bit unit: the low half gives bytes 0-7
        // and the high half bytes 8-15.
        _mm_storeu_si128(out, _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
        i += kBlock;
    }
    *written += i;
    return i;
}

size_t Utf8ToUtf32(const uint8_t* source, size_t length, uint32_t* dest, size_t room,
                   size_t* written) {
    size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    while (length - i >= kBlock && room - i >= kBlock) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (!AsciiBytes(bytes)) break;
        // Two rounds of widening, 8 to 16 and then 16 to 32 bits, produce four stores of 4 values
        // each in source order.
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

// The fields go in the order of TranscodeBlocks. The first three share one copy because ASCII
// bytes are the same in Latin-1 and UTF-8.
const TranscodeBlocks kTranscodeBlocksSse2 = {
    sse2::AsciiBytesToBytes, sse2::AsciiBytesToBytes, sse2::AsciiBytesToBytes, sse2::Utf16ToUtf8,
    sse2::Utf32ToUtf8,       sse2::Utf8ToUtf16,       sse2::Utf8ToUtf32,
};

}  // namespace ovix::kernels

#endif
