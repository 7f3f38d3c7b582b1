// Encoding detection, byte order marks and byte order swapping.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/codec/codec_test_support.h"
#include "tests/reference/utf8_bytes.h"

namespace {

using codec_test::Bytes;
using codec_test::Exact;
using codec_test::Hex;

// Copies the characters of a C string without its terminating zero, so Ascii("abc") gives the
// three bytes 61 62 63.
Bytes Ascii(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

// Appends the parts in the order given; the tables use it to put a mark or raw bytes before or
// between ASCII text.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Hands DetectEncoding the bytes as the half-open range from text() to end(), so an empty input
// gives two equal pointers.
EncodingId Detect(const Bytes& bytes) {
    Exact buffer(bytes);  // a read past the end is an overrun in the sanitizer build
    return DetectEncoding(buffer.text(), buffer.end());
}

// In these rows a byte order mark counts only at the start, FF FE 00 00 is read as the UTF-32 mark
// rather than UTF-16 followed by a zero unit, and inputs of fewer than four bytes give ENC_UNKNOWN
// unless they begin with the UTF-8 mark. Valid UTF-8 mixed with a stray high byte, in either
// order, gives ENC_UNKNOWN. Two-byte overlongs and surrogate values still count as UTF-8, while
// longer overlongs and values above 0x10FFFF give ENC_UNKNOWN.
TEST(DetectEncoding, Table) {
    // Broken sequences with no valid UTF-8 before them fall back to a Latin-1 guess: in 41 C3 C3
    // A9 the second C3 breaks the first sequence and is passed with it, so C3 A9 is never taken as
    // a whole character. Once a valid character has been seen, a cut-off sequence gives
    // ENC_UNKNOWN instead, as 41 C3 A9 C3 shows.
    const struct {
        const char* what;
        Bytes bytes;
        EncodingId expected;
    } cases[] = {
        {"UTF-8 mark alone", {0xEF, 0xBB, 0xBF}, ENC_UTF8},
        {"UTF-8 mark before text", Concat({{0xEF, 0xBB, 0xBF}, Ascii("abc")}), ENC_UTF8},
        {"UTF-8 mark before damage", {0xEF, 0xBB, 0xBF, 0xFF, 0x80}, ENC_UTF8},
        {"three bytes", Ascii("ABC"), ENC_UNKNOWN},
        {"two bytes of a mark", {0xFF, 0xFE}, ENC_UNKNOWN},
        {"empty", {}, ENC_UNKNOWN},
        {"UTF-16 LE mark", {0xFF, 0xFE, 0x41, 0x00}, ENC_UTF16LE},
        {"UTF-32 LE mark", {0xFF, 0xFE, 0x00, 0x00}, ENC_UTF32LE},
        {"UTF-32 BE mark", {0x00, 0x00, 0xFE, 0xFF}, ENC_UTF32BE},
        {"UTF-16 BE mark", {0xFE, 0xFF, 0x00, 0x41}, ENC_UTF16BE},
        {"no mark in the middle", {0x41, 0xFF, 0xFE, 0x00, 0x00}, ENC_LATIN1_GUESSED},
        {"ASCII", Ascii("Hello"), ENC_ASCII_GUESSED},
        {"ASCII with zero bytes", {0x41, 0x00, 0x42, 0x00}, ENC_ASCII_GUESSED},
        {"UTF-8 without mark", {0x47, 0x72, 0xC3, 0xBC, 0xC3, 0x9F, 0x65}, ENC_UTF8_GUESSED},
        {"UTF-8 4-byte character", {0x41, 0xF0, 0x9F, 0x98, 0x80}, ENC_UTF8_GUESSED},
        {"Latin-1", {0x47, 0x72, 0xFC, 0xDF, 0x65}, ENC_LATIN1_GUESSED},
        {"UTF-8 and a stray byte", {0x41, 0xC3, 0xBC, 0x42, 0xFC, 0x43}, ENC_UNKNOWN},
        {"stray byte before UTF-8", {0x41, 0xFC, 0x42, 0xC3, 0xBC, 0x43}, ENC_UNKNOWN},
        {"overlong ASCII", Concat({Ascii("ab"), {0xC1, 0x81}, Ascii("cd")}), ENC_UTF8_GUESSED},
        {"overlong e acute", Concat({Ascii("ab"), {0xE0, 0x82, 0xA9}, Ascii("cd")}), ENC_UNKNOWN},
        {"overlong in 4 bytes", {0x41, 0xF0, 0x80, 0x82, 0xA9}, ENC_UNKNOWN},
        {"above the last code point", {0x41, 0xF4, 0x90, 0x80, 0x80}, ENC_UNKNOWN},
        {"stray trail bytes only", {0x41, 0x80, 0xBF, 0x42}, ENC_LATIN1_GUESSED},
        {"invalid lead", {0x41, 0x42, 0xF8, 0x43}, ENC_LATIN1_GUESSED},
        {"broken sequence passes its breaking byte", {0x41, 0xC3, 0xC3, 0xA9}, ENC_LATIN1_GUESSED},
        {"cut off by the end", {0x41, 0x42, 0x43, 0xE2, 0x82}, ENC_LATIN1_GUESSED},
        {"lead at the end", {0x41, 0x42, 0x43, 0xC3}, ENC_LATIN1_GUESSED},
        {"UTF-8 then cut off", {0x41, 0xC3, 0xA9, 0xC3}, ENC_UNKNOWN},
        {"surrogate value", {0x41, 0xED, 0xA0, 0x80}, ENC_UTF8_GUESSED},
    };
    // Each failure names the row and prints its bytes in hex, so one bad row does not hide the
    // others.
    for (const auto& c : cases) {
        EXPECT_EQ(Detect(c.bytes), c.expected) << c.what << ": " << Hex(c.bytes);
    }
}

// Start and end are swapped here, six bytes apart; the call must answer ENC_UNKNOWN for a range
// whose end lies before its start.
TEST(DetectEncoding, EndBeforeStartIsUnknown) {
    const char text[] = "abcdef";
    EXPECT_EQ(DetectEncoding(text + 6, text), ENC_UNKNOWN);
}

// The classes of the first byte after an ASCII prefix, followed by what it announces.
TEST(DetectEncoding, EveryByteAfterASCII) {
    // After the ASCII prefix "text", each byte from 00 to FF is followed by the trail bytes it
    // announces, so only the byte's class decides the guess.
    for (int byte = 0; byte < 0x100; ++byte) {
        Bytes bytes = Ascii("text");
        bytes.push_back(static_cast<uint8_t>(byte));
        int trails = reference::UTF8TrailsAfter(static_cast<uint8_t>(byte));
        // 0xA0 after E0 and F0 keeps the value out of the overlong range; after F4 it
        // gives a value above 0x10FFFF, whose replacement counts as overlong.
        for (int i = 0; i < trails; ++i) bytes.push_back(i == 0 && byte >= 0xE0 ? 0xA0 : 0x80);
        // Worked through: 0x41 keeps the text ASCII; 0x9A is a lone trail byte and gives a Latin-1
        // guess; C3 80 and E0 A0 80 are whole characters; F4 A0 80 80 decodes to 0x120000, and F5
        // to F7 go higher still, so they give ENC_UNKNOWN; F8 and above are not leads and give a
        // Latin-1 guess.
        EncodingId expected = byte < 0x80   ? ENC_ASCII_GUESSED
                              : byte < 0xC0 ? ENC_LATIN1_GUESSED
                              : byte < 0xF4 ? ENC_UTF8_GUESSED  // C0 80 and C1 80: overlong ASCII
                              : byte < 0xF8 ? ENC_UNKNOWN
                                            : ENC_LATIN1_GUESSED;
        EXPECT_EQ(Detect(bytes), expected) << Hex(bytes);
    }
}

// Indexes the expected lengths by id, so the array holds one entry for each of the ten ids tried;
// ids 6 to 9 and the far out-of-range 0xFFFFFFFF give 0.
TEST(BOMLength, Table) {
    const uint32_t expected[] = {0, 3, 2, 2, 4, 4, 0, 0, 0, 0};
    for (EncodingId id = 0; id < 10; ++id) EXPECT_EQ(BOMLength(id), expected[id]) << id;
    EXPECT_EQ(BOMLength(0xFFFFFFFF), 0u);
}

// The orders named here are those of the machine the tests run on.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
// On a little-endian machine the foreign orders are the big-endian ones and the native orders the
// little-endian ones, and the other way round on a big-endian machine, so the same rows hold on
// either.
constexpr EncodingId kForeign16 = kLittleEndian ? ENC_UTF16BE : ENC_UTF16LE;
constexpr EncodingId kNative16 = kLittleEndian ? ENC_UTF16LE : ENC_UTF16BE;
constexpr EncodingId kForeign32 = kLittleEndian ? ENC_UTF32BE : ENC_UTF32LE;
constexpr EncodingId kNative32 = kLittleEndian ? ENC_UTF32LE : ENC_UTF32BE;

// The rows fix the results: a foreign order swaps every whole unit and returns 0; a native order,
// or any encoding that is not UTF-16 or UTF-32, id 99 included, touches nothing and returns the
// length; an odd length swaps the whole units, leaves the last byte and returns -1; a UTF-32
// length that is even but not a multiple of four swaps the whole values and returns 2, so six
// bytes swap 01 02 03 04 and leave 05 06.
TEST(SwapByteOrder, Table) {
    const struct {
        const char* what;
        Bytes bytes;
        EncodingId encoding;
        int32_t result;
        Bytes after;
    } cases[] = {
        {"16-bit units", {0x41, 0x00, 0x42, 0x00}, kForeign16, 0, {0x00, 0x41, 0x00, 0x42}},
        {"32-bit values",
         {0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00},
         kForeign32,
         0,
         {0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42}},
        {"32-bit bytes reversed",
         {0x01, 0x02, 0x03, 0x04},
         kForeign32,
         0,
         {0x04, 0x03, 0x02, 0x01}},
        {"machine order already", {0x41, 0x00, 0x42, 0x00}, kNative16, 4, {0x41, 0x00, 0x42, 0x00}},
        {"machine order, 32 bits",
         {0x01, 0x02, 0x03, 0x04},
         kNative32,
         4,
         {0x01, 0x02, 0x03, 0x04}},
        {"odd length",
         {0x41, 0x00, 0x42, 0x00, 0x43},
         kForeign16,
         -1,
         {0x00, 0x41, 0x00, 0x42, 0x43}},
        {"one byte", {0x43}, kForeign16, -1, {0x43}},
        {"unpaired final unit of UTF-32",
         {0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
         kForeign32,
         2,
         {0x04, 0x03, 0x02, 0x01, 0x05, 0x06}},
        {"UTF-32 of odd length",
         {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
         kForeign32,
         -1,
         {0x04, 0x03, 0x02, 0x01, 0x05, 0x06, 0x07}},
        {"UTF-32 shorter than a value", {0x01, 0x02}, kForeign32, 2, {0x01, 0x02}},
        {"empty", {}, kForeign16, 0, {}},
        {"unknown encoding", {0x01, 0x02}, ENC_UNKNOWN, 2, {0x01, 0x02}},
        {"UTF-8", {0x01, 0x02, 0x03}, ENC_UTF8, 3, {0x01, 0x02, 0x03}},
        {"guessed", {0x01, 0x02}, ENC_UTF8_GUESSED, 2, {0x01, 0x02}},
        {"beyond the names", {0x01, 0x02}, 99, 2, {0x01, 0x02}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Guard bytes after the end must stay as they are.
        Bytes buffer = c.bytes;
        // The end pointer passed below stops before these four 0xEE bytes, so the guard check
        // catches a swap that runs one unit too far.
        buffer.insert(buffer.end(), {0xEE, 0xEE, 0xEE, 0xEE});
        EXPECT_EQ(SwapByteOrder(buffer.data(), buffer.data() + c.bytes.size(), c.encoding),
                  c.result);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.bytes.size()), c.after);
        EXPECT_EQ(Bytes(buffer.end() - 4, buffer.end()), Bytes(4, 0xEE));

        // Repeated with the bytes alone in their allocation; only the result is compared, since
        // the guard check above already covers the contents.
        Exact exact(c.bytes);
        EXPECT_EQ(SwapByteOrder(exact.data(), exact.end(), c.encoding), c.result);
    }
}

// Swapping twice must give back the input for both foreign orders; 64 bytes divide into whole
// 16-bit and 32-bit units, so each call returns 0.
TEST(SwapByteOrder, TwiceGivesBackTheText) {
    Bytes text;
    // The bytes i * 37 truncated to eight bits, for example 0x00, 0x25, 0x4A, and 0x03 for i = 7,
    // so neighbouring bytes differ and the first swap must change the buffer.
    for (int i = 0; i < 64; ++i) text.push_back(static_cast<uint8_t>(i * 37));
    for (EncodingId encoding : {kForeign16, kForeign32}) {
        Bytes buffer = text;
        ASSERT_EQ(SwapByteOrder(buffer.data(), buffer.data() + buffer.size(), encoding), 0);
        ASSERT_NE(buffer, text);
        ASSERT_EQ(SwapByteOrder(buffer.data(), buffer.data() + buffer.size(), encoding), 0);
        EXPECT_EQ(buffer, text);
    }
}

}  // namespace
