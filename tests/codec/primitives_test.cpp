// Single UTF-8 characters: the position decoders, the stream decoders, lengths and byte tests.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "library/frame/ovix.h"
#include "tests/codec/codec_test_support.h"
#include "tests/reference/utf8_encode.h"

namespace {

using codec_test::Bytes;
using codec_test::Exact;
using codec_test::Hex;
using codec_test::Padded;

// PTRDIFF_MIN is no offset a decoder could report, so it stands for a call that left the next
// pointer alone.
constexpr ptrdiff_t kLeftAlone = PTRDIFF_MIN;

// One call of both position decoders: start and end are offsets into the padded text, next is the
// offset the decoders are expected to store.
struct PositionCase {
    const char* what;
    Bytes bytes;
    ptrdiff_t start;
    ptrdiff_t end;
    int32_t codePoint;  // UTF8GetCodePoint
    // Supplementary values come back as a surrogate pair packed high unit first, 0x1F600 as
    // 0xD83DDE00; the errors -1 and -2 appear as 0xFFFFFFFF and 0xFFFFFFFE.
    uint32_t utf16;     // UTF8GetUTF16Char
    ptrdiff_t next;     // offset from the first byte, or kLeftAlone
};

// Starting on a trail byte, the decoders look back up to three bytes for a lead, step over the
// character it begins and decode the one after it: in C3 A9 61 80 from offset 3, ASCII 61 does not
// stop the scan, C3 at 0 is found, C3 A9 is stepped over and 61 at offset 2 is returned, before
// the start. With no lead in reach, or a fourth trail after the lead, the result is -1.
const PositionCase kPositionCases[] = {
    {"euro sign", {0xE2, 0x82, 0xAC, 0x41}, 0, 4, 0x20AC, 0x20AC, 3},
    {"inside the euro sign", {0xE2, 0x82, 0xAC, 0x41}, 1, 4, 0x41, 0x41, 4},
    {"last trail of the euro sign", {0xE2, 0x82, 0xAC, 0x41}, 2, 4, 0x41, 0x41, 4},
    {"no lead within 3 bytes before", {0x41, 0x42, 0x43, 0x80}, 3, 4, -1, 0xFFFFFFFF, -1},
    {"three trails before", {0x80, 0x80, 0x80, 0x80, 0x41}, 3, 5, -1, 0xFFFFFFFF, -1},
    {"single bytes do not stop the scan", {0xC3, 0xA9, 0x61, 0x80}, 3, 4, 0x61, 0x61, 3},
    {"lead 3 places back, 3 trails", {0xC3, 0x80, 0x80, 0x80, 0x41}, 3, 5, 0x41, 0x41, 5},
    {"lead followed by 4 trails", {0xC3, 0x80, 0x80, 0x80, 0x80, 0x41}, 2, 6, -1, 0xFFFFFFFF, 5},
    {"0xF8 stops the backward scan", {0xF8, 0x80, 0x41}, 1, 3, 0x41, 0x41, 3},
    {"resynchronised onto 0xF8", {0xC3, 0x80, 0xF8, 0x41}, 1, 4, -2, 0xFFFFFFFE, kLeftAlone},
    {"above 0x10FFFF", {0xF4, 0x90, 0x80, 0x80}, 0, 4, 0xFFFD, 0xFFFD, 4},
    {"largest 4-byte value", {0xF7, 0xBF, 0xBF, 0xBF}, 0, 4, 0xFFFD, 0xFFFD, 4},
    {"lead 0xF8", {0xF8, 0x88, 0x80, 0x80, 0x80}, 0, 5, -2, 0xFFFFFFFE, kLeftAlone},
    {"lead 0xFF", {0xFF, 0x41}, 0, 2, -2, 0xFFFFFFFE, kLeftAlone},
    {"lead cut off by end", {0xC3}, 0, 1, -1, 0xFFFFFFFF, kLeftAlone},
    {"trail byte at end", {0xE2, 0x82, 0xAC}, 0, 2, -1, 0xFFFFFFFF, kLeftAlone},
    {"not a trail byte", {0xC3, 0x41}, 0, 2, -1, 0xFFFFFFFF, kLeftAlone},
    {"zero where a trail is due", {0xE2, 0x82, 0x00}, 0, 3, -1, 0xFFFFFFFF, kLeftAlone},
    {"lead byte read at end", {0x41}, 0, 0, 0x41, 0x41, 1},
    {"zero byte", {0x00}, 0, 1, 0, 0, 1},
    {"overlong zero", {0xC0, 0x80}, 0, 2, 0, 0, 2},
    {"surrogate value", {0xED, 0xA0, 0x80}, 0, 3, 0xD800, 0xD800, 3},
    {"largest 2-byte value", {0xDF, 0xBF}, 0, 2, 0x7FF, 0x7FF, 2},
    {"largest BMP value", {0xEF, 0xBF, 0xBF}, 0, 3, 0xFFFF, 0xFFFF, 3},
    {"first supplementary value", {0xF0, 0x90, 0x80, 0x80}, 0, 4, 0x10000, 0xD800DC00, 4},
    {"emoji", {0xF0, 0x9F, 0x98, 0x80}, 0, 4, 0x1F600, 0xD83DDE00, 4},
    {"last code point", {0xF4, 0x8F, 0xBF, 0xBF}, 0, 4, 0x10FFFF, 0xDBFFDFFF, 4},
    {"end far beyond", {0xC3, 0xA9, 0x41}, 0, 100, 0xE9, 0xE9, 2},
};

// Lets googletest print a failing parameter as its name and hex bytes rather than as raw memory.
void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.what << ": " << Hex(c.bytes);
}

class PositionDecoders : public ::testing::TestWithParam<PositionCase> {};

// Other rows show that leads F8 and above give -2, and a cut-off or broken sequence -1, both with
// next left alone; values above 0x10FFFF, up to F7 BF BF BF, give 0xFFFD with next past all four
// bytes; overlong C0 80 and surrogate ED A0 80 decode as they stand; a single byte is read even
// when start equals end, while a trail byte at or past end is not.
TEST_P(PositionDecoders, ValueAndNextPosition) {
    const PositionCase& c = GetParam();
    Padded text(c.bytes);
    // A position in the padding before the text serves as the marker: next is set to it before
    // each call, and if it is still there afterwards the call did not write next.
    const char* sentinel = text.at(-Padded::kPad);

    const char* next = sentinel;
    EXPECT_EQ(UTF8GetCodePoint(text.at(c.start), text.at(c.end), &next), c.codePoint);
    EXPECT_EQ(next == sentinel ? kLeftAlone : text.offsetOf(next), c.next);

    next = sentinel;
    EXPECT_EQ(UTF8GetUTF16Char(text.at(c.start), text.at(c.end), &next), c.utf16);
    EXPECT_EQ(next == sentinel ? kLeftAlone : text.offsetOf(next), c.next);

    // A null next pointer must be accepted and must not change the value returned.
    EXPECT_EQ(UTF8GetCodePoint(text.at(c.start), text.at(c.end), nullptr), c.codePoint);
    EXPECT_EQ(UTF8GetUTF16Char(text.at(c.start), text.at(c.end), nullptr), c.utf16);
}

// Instances are named by their row index.
INSTANTIATE_TEST_SUITE_P(Table, PositionDecoders, ::testing::ValuesIn(kPositionCases),
                         [](const auto& info) { return std::to_string(info.index); });

// Steps through the code space 0x3F1 at a time, about 1100 values that reach every UTF-8 length
// and some surrogate values, and checks that both decoders agree on each.
TEST(PositionDecoders, UTF16FormCombinesBackToTheCodePoint) {
    for (uint32_t cp = 0; cp <= 0x10FFFF; cp += 0x3F1) {
        Bytes bytes;
        reference::AppendUTF8(bytes, cp);
        Padded text(bytes);
        // End points just past the character, so the whole of it lies inside [start, end).
        const char* end = text.at(static_cast<ptrdiff_t>(bytes.size()));
        uint32_t unit = UTF8GetUTF16Char(text.at(0), end, nullptr);
        ASSERT_EQ(UTF8GetCodePoint(text.at(0), end, nullptr), static_cast<int32_t>(cp));
        if (cp < 0x10000) {
            ASSERT_EQ(unit, cp);
        } else {
            // Above 0xFFFF the UTF-16 form is a packed pair, which SurrogatePairToCodePoint must
            // turn back into the value.
            ASSERT_EQ(SurrogatePairToCodePoint(unit), static_cast<int32_t>(cp)) << std::hex << cp;
        }
    }
}

// A character that ends exactly at the end of its allocation, and one cut off there.
TEST(PositionDecoders, StopAtTheEndOfTheAllocation) {
    // The four bytes of U+1F600 end the allocation, so next must equal end().
    Exact whole({0x41, 0xF0, 0x9F, 0x98, 0x80});
    const char* next = nullptr;
    EXPECT_EQ(UTF8GetCodePoint(whole.text() + 1, whole.end(), &next), 0x1F600);
    EXPECT_EQ(next, whole.end());

    // The last trail is missing: both decoders fail and, as the nullptr still in next shows,
    // neither writes next.
    Exact cut({0x41, 0xF0, 0x9F, 0x98});
    next = nullptr;
    EXPECT_EQ(UTF8GetCodePoint(cut.text() + 1, cut.end(), &next), -1);
    EXPECT_EQ(UTF8GetUTF16Char(cut.text() + 1, cut.end(), &next), 0xFFFFFFFFu);
    EXPECT_EQ(next, nullptr);
}

// Every first byte, followed by enough trail bytes: the class decides the outcome.
TEST(PositionDecoders, EveryFirstByte) {
    // Each lead gets three 80 trails then 42, so the trail bits are all zero and the value is the
    // lead's payload shifted into place: C3 gives 0x03 << 6 = 0xC0, F4 gives 4 << 18 = 0x100000,
    // and F5 gives 0x140000, above 0x10FFFF, hence 0xFFFD. Next stops after the trails the lead
    // announces, leaving the rest.
    for (int lead = 0; lead < 0x100; ++lead) {
        SCOPED_TRACE(lead);
        Padded text({0x41, static_cast<uint8_t>(lead), 0x80, 0x80, 0x80, 0x42});
        const char* next = nullptr;
        int32_t value = UTF8GetCodePoint(text.at(1), text.at(6), &next);
        if (lead < 0x80) {
            EXPECT_EQ(value, lead);
            EXPECT_EQ(text.offsetOf(next), 2);
        } else if (lead < 0xC0) {  // no lead byte before it
            EXPECT_EQ(value, -1);
            EXPECT_EQ(text.offsetOf(next), -3);
        } else if (lead < 0xE0) {
            EXPECT_EQ(value, (lead & 0x1F) << 6);
            EXPECT_EQ(text.offsetOf(next), 3);
        } else if (lead < 0xF0) {
            EXPECT_EQ(value, (lead & 0x0F) << 12);
            EXPECT_EQ(text.offsetOf(next), 4);
        } else if (lead < 0xF8) {
            EXPECT_EQ(value, lead < 0xF5 ? (lead & 0x07) << 18 : 0xFFFD);
            EXPECT_EQ(text.offsetOf(next), 5);
        } else {
            EXPECT_EQ(value, -2);
            EXPECT_EQ(next, nullptr);
        }
    }
}

// Takes a high surrogate in the upper 16 bits and a low one in the lower 16: 0xD83DDE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Reversed halves, a non-surrogate half, two highs or
// two lows all give 0.
TEST(SurrogatePairToCodePoint, Table) {
    const struct {
        uint32_t pair;
        int32_t expected;
    } cases[] = {
        {0xD83DDE00, 0x1F600}, {0xD800DC00, 0x10000}, {0xDBFFDFFF, 0x10FFFF},
        {0xDC00D800, 0},       {0x0000D83D, 0},       {0xD83D0041, 0},
        {0xD800D800, 0},       {0xDC00DC00, 0},       {0, 0},
        {0xFFFFFFFF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SurrogatePairToCodePoint(c.pair), c.expected) << std::hex << c.pair;
    }
}

// A high surrogate stands for the four bytes of its whole pair and a low surrogate for none, so
// summing over a valid UTF-16 text counts each pair once; bits above the lowest 16 are ignored, so
// 0x1D800 counts as 0xD800.
TEST(UTF8LengthOfUTF16Unit, Table) {
    const struct {
        uint32_t unit;
        uint32_t expected;
    } cases[] = {
        {0x00, 1},
        {0x41, 1},
        {0x7F, 1},
        {0x80, 2},
        {0x7FF, 2},
        {0x800, 3},
        {0xD7FF, 3},
        {0xD800, 4},
        {0xD83D, 4},
        {0xDBFF, 4},
        {0xDC00, 0},
        {0xDE00, 0},
        {0xDFFF, 0},
        {0xE000, 3},
        {0xFFFF, 3},
        // Only the low 16 bits count.
        {0x1D800, 4},
        {0x10041, 1},
        {0xFFFF0000, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTF8LengthOfUTF16Unit(c.unit), c.expected) << std::hex << c.unit;
    }
}

// Negative values count one byte and values above 0x10FFFF four, the same as the last code point.
TEST(UTF8LengthOfCodePoint, Table) {
    const struct {
        int32_t cp;
        uint32_t expected;
    } cases[] = {
        {INT32_MIN, 1}, {-2, 1},     {0, 1},       {0x7F, 1},     {0x80, 2},     {0x7FF, 2},
        {0x800, 3},     {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}, {0x110000, 4}, {INT32_MAX, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTF8LengthOfCodePoint(c.cp), c.expected) << c.cp;
    }
}

// Only 0x80 to 0xBF, the trail bytes, are not character starts; a zero follows each byte so the
// call sees a terminated string.
TEST(UTF8IsCharStart, EveryByte) {
    for (int byte = 0; byte < 0x100; ++byte) {
        const char text[2] = {static_cast<char>(byte), 0};
        EXPECT_EQ(UTF8IsCharStart(text), byte >= 0x80 && byte < 0xC0 ? 0 : 1) << byte;
    }
}

// Returns the first byte at or after the start that is not a trail byte: 80 BF 80 C3 gives offset
// 3, a zero stops the skip, and a start on a non-trail byte comes back unchanged.
TEST(UTF8SkipTrailBytes, Table) {
    const struct {
        Bytes bytes;
        ptrdiff_t start;
        ptrdiff_t expected;
    } cases[] = {
        {{0x41, 0x80}, 0, 0},       {{0xC3, 0xA9, 0x41}, 0, 0},
        {{0xC3, 0xA9, 0x41}, 1, 2}, {{0x80, 0xBF, 0x80, 0xC3}, 0, 3},
        {{0x80, 0x80, 0x00}, 0, 2}, {{0x00}, 0, 0},
        {{0xA9, 0xFF}, 0, 1},
    };
    for (const auto& c : cases) {
        Padded text(c.bytes);
        EXPECT_EQ(text.offsetOf(UTF8SkipTrailBytes(text.at(c.start))), c.expected) << Hex(c.bytes);
    }
}

// One character decoded by the strict and the loose stream decoder; the passed fields are how far
// each moves, and looseErrors is how much the loose one adds to its error counter.
struct StreamCase {
    Bytes bytes;
    int32_t strict;  // UTF8DecodeChar
    ptrdiff_t strictPassed;
    uint32_t loose;  // UTF8DecodeCharLoose
    ptrdiff_t loosePassed;
    uint32_t looseErrors;
};

// Strict decoding returns -1 for a stray trail and -2 for leads F8 and above, passing one byte,
// and -3 for a broken sequence, passing everything up to and including the byte that breaks it: E2
// 82 41 passes 3. Loose decoding reads a broken sequence's lead alone as its value and passes one
// byte, keeps values above 0x10FFFF, and decodes the five- and six-byte forms, counting one error
// for each such lead even when its sequence breaks, as FC 84 41 shows.
const StreamCase kStreamCases[] = {
    {{0x41, 0x42}, 0x41, 1, 0x41, 1, 0},
    {{0x00}, 0, 1, 0, 1, 0},
    {{0xC0, 0x80}, 0, 2, 0, 2, 0},
    {{0xA9}, -1, 1, 0xA9, 1, 0},
    {{0xC3, 0xA9}, 0xE9, 2, 0xE9, 2, 0},
    {{0xE2, 0x41}, -3, 2, 0xE2, 1, 0},
    {{0xE2, 0x82, 0x41}, -3, 3, 0xE2, 1, 0},
    {{0xE2, 0x82, 0xAC}, 0x20AC, 3, 0x20AC, 3, 0},
    {{0xC3, 0x00}, -3, 2, 0xC3, 1, 0},
    {{0xE9, 0x20}, -3, 2, 0xE9, 1, 0},
    {{0xF4, 0x90, 0x80, 0x80}, 0xFFFD, 4, 0x110000, 4, 0},
    {{0xF0, 0x9F, 0x98, 0x80}, 0x1F600, 4, 0x1F600, 4, 0},
    {{0xF8, 0x88, 0x80, 0x80, 0x80}, -2, 1, 0x200000, 5, 1},
    {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, -2, 1, 0x4000000, 6, 1},
    {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, -2, 1, 0x7FFFFFFF, 6, 1},
    {{0xFC, 0x84, 0x41}, -2, 1, 0xFC, 1, 1},
    // A doubled lead before a trail byte is read as one character.
    {{0xC3, 0xC3, 0xA9}, -3, 2, 0xE9, 3, 2},
    {{0xE2, 0xE2, 0x82, 0xAC}, -3, 2, 0x20AC, 4, 2},
    // Not followed by a trail byte: the first byte stands alone.
    {{0xC3, 0xC3, 0x41}, -3, 2, 0xC3, 1, 0},
    {{0xC3, 0xC3, 0x00}, -3, 2, 0xC3, 1, 0},
    // A run of leads ends at the first other byte, which is then decoded under the first lead.
    {{0xC3, 0xC3, 0xC3, 0x41}, -3, 2, 0x41, 4, 3},
};

TEST(StreamDecoders, Table) {
    for (const StreamCase& c : kStreamCases) {
        SCOPED_TRACE(Hex(c.bytes));
        Padded text(c.bytes);
        // 12345 is any value the decoder must overwrite.
        CodePoint strict = 12345;
        EXPECT_EQ(text.offsetOf(UTF8DecodeChar(text.at(0), &strict)), c.strictPassed);
        EXPECT_EQ(strict, c.strict);

        uint32_t loose = 12345;
        // Starting at 7 tells a decoder that adds to the counter from one that sets it.
        uint32_t errors = 7;
        EXPECT_EQ(text.offsetOf(UTF8DecodeCharLoose(text.at(0), &loose, &errors)), c.loosePassed);
        EXPECT_EQ(loose, c.loose);
        EXPECT_EQ(errors, 7 + c.looseErrors) << "the counter is added to, never cleared";
    }
}

TEST(StreamDecoders, EveryFirstByte) {
    for (int lead = 0; lead < 0x100; ++lead) {
        SCOPED_TRACE(lead);
        // Five trails then 41, enough for the six-byte forms the loose decoder accepts.
        Padded text({static_cast<uint8_t>(lead), 0x80, 0x80, 0x80, 0x80, 0x80, 0x41});
        CodePoint value = 12345;
        ptrdiff_t passed = text.offsetOf(UTF8DecodeChar(text.at(0), &value));
        if (lead < 0x80) {
            EXPECT_EQ(value, lead);
            EXPECT_EQ(passed, 1);
        } else if (lead < 0xC0) {
            EXPECT_EQ(value, -1);
            EXPECT_EQ(passed, 1);
        } else if (lead < 0xE0) {
            EXPECT_EQ(value, (lead & 0x1F) << 6);
            EXPECT_EQ(passed, 2);
        } else if (lead < 0xF0) {
            EXPECT_EQ(value, (lead & 0x0F) << 12);
            EXPECT_EQ(passed, 3);
        } else if (lead < 0xF8) {
            EXPECT_EQ(value, lead < 0xF5 ? (lead & 0x07) << 18 : 0xFFFD);
            EXPECT_EQ(passed, 4);
        } else {
            EXPECT_EQ(value, -2);
            EXPECT_EQ(passed, 1);
        }

        uint32_t loose = 12345;
        uint32_t errors = 0;
        passed = text.offsetOf(UTF8DecodeCharLoose(text.at(0), &loose, &errors));
        // Trail counts the loose decoder takes per lead: none below C0, then 1, 2, 3, 4 and 5 from
        // C0, E0, F0, F8 and FC upwards.
        int trails = lead < 0xC0   ? 0
                     : lead < 0xE0 ? 1
                     : lead < 0xF0 ? 2
                     : lead < 0xF8 ? 3
                     : lead < 0xFC ? 4
                                   : 5;
        // The lead's payload mask is 0x7F >> (trails + 1), so 0x1F, 0x0F, 0x07, 0x03 and 0x01; FD
        // gives 1 << 30 = 0x40000000, and FC gives 0.
        uint32_t bits = lead < 0x80 ? lead : lead < 0xC0 ? lead : lead & (0x7F >> (trails + 1));
        EXPECT_EQ(loose, bits << (6 * trails));
        EXPECT_EQ(passed, 1 + trails);
        EXPECT_EQ(errors, lead >= 0xF8 ? 1u : 0u);
    }
}

// A start on a trail byte moves back to the lead before it, so C3 A9 42 from offset 1 counts 2;
// with no lead within three bytes back, as in 41 41 41 80 42 from offset 3, the count is 0. An
// empty or reversed range counts 0.
TEST(UTF8CountBetween, Table) {
    const struct {
        Bytes bytes;
        ptrdiff_t start;
        ptrdiff_t end;
        uint32_t expected;
    } cases[] = {
        {{0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, 0, 6, 3},
        {{0x41, 0x80, 0x42}, 0, 3, 3},
        {{0xC3, 0xA9, 0x42}, 1, 3, 2},
        {{0xE2, 0x82, 0xAC, 0x42}, 2, 4, 2},
        {{0x41, 0x41, 0x41, 0x80, 0x42}, 3, 5, 0},
        {{0x41, 0x42}, 1, 1, 0},
        {{0x41, 0x42}, 1, 0, 0},
        {{0x41, 0x42}, 2, 2, 0},  // empty at the end of the block: nothing is read
        {{0x41, 0x42}, 2, 1, 0},
        {{0xE2, 0x82, 0xAC}, 0, 1, 1},  // the last character may reach past the end
        {{0xF8, 0x41, 0x41, 0x41, 0x42}, 0, 5, 2},
        {{0xC3, 0x41, 0x42}, 0, 3, 2},  // trail bytes are not examined
        {{0xF0, 0x9F, 0x98, 0x80, 0x41}, 0, 5, 2},
        {{0x41, 0xF0, 0x9F}, 0, 3, 2},  // counted without reading past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << Hex(c.bytes) << " from " << c.start << " to " << c.end);
        Padded text(c.bytes);
        EXPECT_EQ(UTF8CountBetween(text.at(c.start), text.at(c.end)), c.expected);
        // Again with the bytes alone in their allocation: any read outside is an overrun.
        Exact exact(c.bytes);
        EXPECT_EQ(UTF8CountBetween(exact.text() + c.start, exact.text() + c.end), c.expected);
    }
}

}  // namespace
