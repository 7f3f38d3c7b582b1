// The reference code against bytes written out by hand: the tests, fuzzers and
// benchmarks judge the library by it, so it must be right on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/reference/byte_order.h"
#include "tests/reference/code_space.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf32_encode.h"
#include "tests/reference/utf8_bytes.h"
#include "tests/reference/utf8_decode.h"
#include "tests/reference/utf8_encode.h"
#include "tests/reference/utf8_strict.h"

namespace {

using reference::ByteOrder;

// Views the characters of a string as unsigned bytes, the form the decoders and the strict check
// take.
const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

TEST(ReferenceUTF8, EncodesEachFormAtItsEdges) {
    // Each case is checked through both entry points: UTF8 builds a string, and AppendUTF8 extends
    // a vector that already holds 0x5A, which must survive ahead of the new bytes. For U+20AC:
    // E0|2 = E2, 80|(0x82&0x3F) = 82, 80|(0xAC&0x3F) = AC.
    const struct {
        uint32_t cp;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD800, "\xED\xA0\x80"},  // surrogates as they are, for tests that feed them
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, "\xF4\x90\x80\x80"},  // beyond the code space in the 4-byte form
        {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reference::UTF8(c.cp), c.bytes) << std::hex << c.cp;
        std::vector<uint8_t> appended = {0x5A};
        reference::AppendUTF8(appended, c.cp);
        std::vector<uint8_t> expected = {0x5A};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(appended, expected) << std::hex << c.cp;
    }
    // A whole text of 1- to 4-byte forms, encoded one character after another.
    EXPECT_EQ(reference::UTF8(U"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // 0x110000 becomes U+FFFD before encoding, which gives EF BF BD, while U+10FFFF is kept as it
    // is.
    EXPECT_EQ(reference::UTF8(reference::ReplaceBeyondCodeSpace(0x110000)), "\xEF\xBF\xBD");
    EXPECT_EQ(reference::ReplaceBeyondCodeSpace(0x10FFFF), 0x10FFFFu);
}

TEST(ReferenceUTF16, PairsAboveTheBasicPlaneInEitherOrder) {
    // For U+1F600: 0x1F600 - 0x10000 = 0xF600, and 0xF600 >> 10 = 0x3D gives D83D, while 0xF600 &
    // 0x3FF = 0x200 gives DE00. In little order the low byte of each unit comes first.
    EXPECT_EQ(reference::UTF16Bytes(U"A\u20AC\U0001F600", ByteOrder::Little),
              std::string("A\0\xAC\x20\x3D\xD8\x00\xDE", 8));
    EXPECT_EQ(reference::UTF16Bytes(U"A\u20AC\U0001F600", ByteOrder::Big),
              std::string("\0A\x20\xAC\xD8\x3D\xDE\x00", 8));
    uint16_t units[2] = {};
    // 0x10FFFF - 0x10000 = 0xFFFFF, whose high and low ten bits are both 0x3FF, giving DBFF and
    // DFFF.
    EXPECT_EQ(reference::WriteUTF16(0x10FFFF, units), 2u);
    EXPECT_EQ(units[0], 0xDBFF);
    EXPECT_EQ(units[1], 0xDFFF);
    EXPECT_EQ(reference::WriteUTF16(0xDC00, units), 1u);  // a lone surrogate on purpose
    EXPECT_EQ(units[0], 0xDC00);
}

TEST(ReferenceUTF32, OneUnitForEveryValue) {
    EXPECT_EQ(reference::UTF32Bytes(U"A\U0001F600", ByteOrder::Little),
              std::string("A\0\0\0\x00\xF6\x01\x00", 8));
    EXPECT_EQ(reference::UTF32Bytes(U"A\U0001F600", ByteOrder::Big),
              std::string("\0\0\0A\x00\x01\xF6\x00", 8));
    std::vector<uint8_t> bytes;
    // A value beyond the code space is written unchanged, with no replacement.
    reference::AppendUTF32(bytes, 0x110000, ByteOrder::Big);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x11, 0x00, 0x00}));
}

TEST(ReferenceUTF8Bytes, ClassesByTheHighBits) {
    // Every byte value is tried, and the char overload must agree with the uint8_t one.
    for (int byte = 0; byte < 0x100; ++byte) {
        const auto b = static_cast<uint8_t>(byte);
        EXPECT_EQ(reference::IsUTF8Trail(b), byte >= 0x80 && byte <= 0xBF) << byte;
        EXPECT_EQ(reference::IsUTF8Trail(static_cast<char>(b)), reference::IsUTF8Trail(b));
    }
    // Each lead class is checked at its lowest and highest byte; F8 and FF announce no trail
    // bytes.
    EXPECT_EQ(reference::UTF8TrailsAfter(0x7F), 0);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xBF), 0);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xC0), 1);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xDF), 1);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xE0), 2);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xEF), 2);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xF0), 3);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xF7), 3);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xF8), 0);
    EXPECT_EQ(reference::UTF8TrailsAfter(0xFF), 0);
}

TEST(ReferenceUTF8Decode, ReadsTheShapeOnly) {
    const struct {
        std::string bytes;
        size_t length;  // 0: malformed
        uint32_t cp;
    } cases[] = {
        {"A", 1, 0x41},
        {"\xC3\xA9", 2, 0xE9},
        {"\xC0\x80", 2, 0},  // overlong zero, read as it is
        {"\xED\xA0\x80", 3, 0xD800},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF7\xBF\xBF\xBF", 4, 0x1FFFFF},
        {"\x80", 0, 0},
        {"\xF8\x88\x80\x80\x80", 0, 0},
        {"\xE2\x82", 0, 0},      // cut off by the end
        {"\xE2\x41\x42", 0, 0},  // broken by ASCII
    };
    for (const auto& c : cases) {
        // Seeded with a marker value; it is compared only where the case is well-formed.
        uint32_t cp = 0xDEAD;
        const uint8_t* p = Bytes(c.bytes);
        EXPECT_EQ(reference::DecodeUTF8(p, p + c.bytes.size(), &cp), c.length) << c.bytes;
        if (c.length > 0) {
            EXPECT_EQ(cp, c.cp) << c.bytes;
        }
        // Each case holds at most one character, so the whole text decodes exactly when that
        // character spans every byte.
        EXPECT_EQ(reference::DecodesWholly(c.bytes), c.length == c.bytes.size()) << c.bytes;
    }
    // Zero-terminated: the terminator ends a cut character like the end does.
    uint32_t cp = 0;
    // A std::string keeps a zero after its data, so the temporary serves as zero-terminated text
    // until the end of the statement.
    EXPECT_EQ(reference::DecodeTerminatedUTF8(Bytes(std::string("\xE2\x82\xAC")), &cp), 3u);
    EXPECT_EQ(cp, 0x20ACu);
    // The zero after E2 82 is no trail byte, so the character counts as cut off.
    EXPECT_EQ(reference::DecodeTerminatedUTF8(Bytes(std::string("\xE2\x82")), &cp), 0u);
}

TEST(ReferenceUTF8Strict, ShortestFormsInTheCodeSpaceOnly) {
    const struct {
        std::string bytes;
        bool strict;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
        {"\xED\x9F\xBF\xEE\x80\x80", true},  // just outside the surrogates
        {"\xC0\x80", false},
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xED\xA0\x80", false},
        {"\xED\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},
        {"a\xE2\x82", false},
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        // For example, C0 80 decodes to 0 with length 2, which is below the shortest value 0x80
        // for two bytes, so it is overlong. F5 80 80 80 reads as 0x140000, beyond U+10FFFF. ED A0
        // 80 is the surrogate D800.
        EXPECT_EQ(reference::IsStrictUTF8(Bytes(c.bytes), c.bytes.size()), c.strict) << c.bytes;
    }
}

}  // namespace
