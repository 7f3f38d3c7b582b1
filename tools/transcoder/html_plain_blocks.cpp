// HTML rendering, skimming plain runs: sixteen bytes at a time with SSE2, for the
// measuring pass and the rendering pass, so that long runs of text that no rule acts on
// are counted and copied without a look at each character.
#include "tools/transcoder/html_plain_blocks.h"

#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#include "tools/transcoder/html_rules.h"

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

// The bytes equal to any of `values`: one comparison for each, unrolled at compile time.
template <size_t N, size_t... I>
__m128i EqualAny(__m128i bytes, const std::array<uint8_t, N>& values, std::index_sequence<I...>) {
    __m128i found = _mm_setzero_si128();
    ((found = Any(found, Equal(bytes, values[I]))), ...);
    return found;
}

template <size_t N>
__m128i EqualAny(__m128i bytes, const std::array<uint8_t, N>& values) {
    return EqualAny(bytes, values, std::make_index_sequence<N>{});
}

}  // namespace

PlainBlocks SkimPlainBlocks(const uint8_t* p, const uint8_t* end) {
    PlainBlocks done{0, 0};
    for (const uint8_t* q = p; end - q >= 16; q += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
        const __m128i acted = EqualAny(bytes, html_rules::kActedOnASCII);
        const __m128i secondSpace =
            _mm_and_si128(Equal(bytes, html_rules::kSpace), Equal(before, html_rules::kSpace));
        const __m128i trail =
            Equal(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0))), 0x80);
        const __m128i asciiBefore = _mm_cmpgt_epi8(before, _mm_set1_epi8(-1));
        const __m128i strayTrail = _mm_and_si128(trail, asciiBefore);
        const __m128i readableLead = EqualAny(bytes, html_rules::kReadableLeads);
        const __m128i stop = Any(Any(acted, secondSpace), Any(strayTrail, readableLead));
        if (_mm_movemask_epi8(stop) != 0) break;
        const auto trails = static_cast<uint32_t>(_mm_movemask_epi8(trail));
        done.characters += 16 - static_cast<uint32_t>(std::popcount(trails));
        done.bytes += 16;
    }
    return done;
}

namespace {

// Bytes from `low` to `high`, both included.
__m128i InRange(__m128i bytes, uint8_t low, uint8_t high) {
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i shifted = _mm_xor_si128(bytes, bias);
    const __m128i below = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(low ^ 0x80)));
    const __m128i above = _mm_cmpgt_epi8(shifted, _mm_set1_epi8(static_cast<char>(high ^ 0x80)));
    return _mm_andnot_si128(_mm_or_si128(below, above), _mm_set1_epi8(-1));
}

uint8_t SmallestByte(__m128i bytes) {
    bytes = _mm_min_epu8(bytes, _mm_srli_si128(bytes, 8));
    bytes = _mm_min_epu8(bytes, _mm_srli_si128(bytes, 4));
    bytes = _mm_min_epu8(bytes, _mm_srli_si128(bytes, 2));
    bytes = _mm_min_epu8(bytes, _mm_srli_si128(bytes, 1));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(bytes));
}

uint8_t LargestByte(__m128i bytes) {
    bytes = _mm_max_epu8(bytes, _mm_srli_si128(bytes, 8));
    bytes = _mm_max_epu8(bytes, _mm_srli_si128(bytes, 4));
    bytes = _mm_max_epu8(bytes, _mm_srli_si128(bytes, 2));
    bytes = _mm_max_epu8(bytes, _mm_srli_si128(bytes, 1));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(bytes));
}

// Whether a character of the block at q whose lead byte is at a bit of `leadsAt` may be a
// mark: a two byte one is looked up, a three byte one of a lead byte with marks is taken
// for one.
bool HoldsMark(const uint8_t* q, uint32_t leadsAt, const LeadMarks& marks) {
    for (; leadsAt != 0; leadsAt &= leadsAt - 1) {
        const auto at = static_cast<uint32_t>(std::countr_zero(leadsAt));
        const uint32_t n = q[at] - 0xC0u;
        if (((marks.markFree >> n) & 1) != 0) continue;
        if (n >= 32 || ((marks.pairs[n] >> (q[at + 1] & 0x3F)) & 1) != 0) return true;
    }
    return false;
}

}  // namespace

MeasuredBlocks SkimMeasuredBlocks(const uint8_t* p, const uint8_t* end, const LeadMarks& marks) {
    MeasuredBlocks done{0, 0, 0, 0};
    for (const uint8_t* q = p; end - q >= 16; q += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
        const __m128i twoBefore = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 2));
        const __m128i endsLine = Any(Equal(bytes, '\t'), Equal(bytes, '\n'));
        const __m128i trail =
            Equal(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0))), 0x80);
        const __m128i lead = Any(InRange(bytes, 0xC2, 0xDF), InRange(bytes, 0xE1, 0xEF));
        const __m128i otherLead =
            _mm_andnot_si128(Any(lead, trail), _mm_cmplt_epi8(bytes, _mm_setzero_si128()));
        // A trail byte exactly where a two or three byte character still needs one.
        const __m128i wanted =
            Any(Any(InRange(before, 0xC2, 0xDF), InRange(before, 0xE1, 0xEF)),
                _mm_and_si128(
                    InRange(twoBefore, 0xE1, 0xEF),
                    Equal(_mm_and_si128(before, _mm_set1_epi8(static_cast<char>(0xC0))), 0x80)));
        const __m128i misplaced = _mm_xor_si128(trail, wanted);
        if (_mm_movemask_epi8(Any(Any(endsLine, otherLead), misplaced)) != 0) break;
        const auto leadsAt = static_cast<uint32_t>(_mm_movemask_epi8(lead));
        if (leadsAt != 0) {
            const uint8_t first = SmallestByte(
                Any(_mm_and_si128(lead, bytes), _mm_andnot_si128(lead, _mm_set1_epi8(-1))));
            const uint8_t last = LargestByte(_mm_and_si128(lead, bytes));
            const uint64_t leads = ((uint64_t{1} << (last - first + 1)) - 1) << (first - 0xC0);
            if ((marks.asked & leads) != leads) {
                done.firstLead = first;
                done.lastLead = last;
                break;
            }
            if ((marks.markFree & leads) != leads && HoldsMark(q, leadsAt, marks)) break;
        }
        const auto trails = static_cast<uint32_t>(_mm_movemask_epi8(trail));
        done.characters += 16 - static_cast<uint32_t>(std::popcount(trails));
        done.bytes += 16;
    }
    return done;
}

#else

PlainBlocks SkimPlainBlocks(const uint8_t*, const uint8_t*) {
    return PlainBlocks{0, 0};
}

MeasuredBlocks SkimMeasuredBlocks(const uint8_t*, const uint8_t*, const LeadMarks&) {
    return MeasuredBlocks{0, 0, 0, 0};
}

#endif
