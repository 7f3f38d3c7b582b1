/*
 * Counts the leading 16-byte blocks that the HTML rendering may pass on unchanged, using SSE2
 * compares. Each block is also read shifted back one byte, so pairs spanning lanes are caught.
 * Other processors skim none.
 */
#include "plain_blocks.h"

#include <bit>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__)

namespace {

__m128i Equal(__m128i bytes, uint8_t value) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(value)));
}

__m128i Any(__m128i a, __m128i b) {
    return _mm_or_si128(a, b);
}

}  // namespace

PlainBlocks SkimPlainBlocks(const uint8_t* p, const uint8_t* end) {
    PlainBlocks done{0, 0};
    for (const uint8_t* q = p; end - q >= 16; q += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        // Lane i here holds the byte before lane i; for the first block that is p[-1], which must
        // be readable.
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
        const __m128i acted =
            Any(Any(Any(Equal(bytes, '\t'), Equal(bytes, '\n')),
                    Any(Equal(bytes, '\r'), Equal(bytes, '"'))),
                Any(Any(Equal(bytes, '&'), Equal(bytes, '<')), Equal(bytes, '>')));
        const __m128i secondSpace = _mm_and_si128(Equal(bytes, ' '), Equal(before, ' '));
        const __m128i trail =
            Equal(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0))), 0x80);
        // Signed compare: bytes 0x00..0x7F are above -1 and 0x80 and up are negative, so this
        // marks ASCII predecessors.
        const __m128i asciiBefore = _mm_cmpgt_epi8(before, _mm_set1_epi8(-1));
        const __m128i strayTrail = _mm_and_si128(trail, asciiBefore);
        const __m128i readableLead =
            Any(Equal(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xFE))), 0xC0),
                Any(Equal(bytes, 0xE0), Equal(bytes, 0xF0)));
        const __m128i stop = Any(Any(acted, secondSpace), Any(strayTrail, readableLead));
        // A single stopping byte ends the count before this whole block.
        if (_mm_movemask_epi8(stop) != 0) break;
        const auto trails = static_cast<uint32_t>(_mm_movemask_epi8(trail));
        // Bytes 10xxxxxx continue a character: a block with 4 of them adds 12 characters.
        done.characters += 16 - static_cast<uint32_t>(std::popcount(trails));
        done.bytes += 16;
    }
    return done;
}

#else

PlainBlocks SkimPlainBlocks(const uint8_t*, const uint8_t*) {
    return PlainBlocks{0, 0};
}

#endif
