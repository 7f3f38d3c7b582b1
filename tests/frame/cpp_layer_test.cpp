// The C++ layer: each overload gives what the C function gives for the same buffer,
// the code point range walks damaged text without reading outside it, and the handle
// opens and closes the library.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/frame/ovix.hpp"
#include "library/frame/ovix_library.hpp"

namespace {

// An exact-size heap copy, so that the sanitizer build sees any read outside it.
struct ExactCopy {
    explicit ExactCopy(const std::string& text) : bytes(new char[text.size()]), size(text.size()) {
        std::memcpy(bytes.get(), text.data(), text.size());
    }
    std::string_view view() const { return {bytes.get(), size}; }
    std::unique_ptr<char[]> bytes;
    size_t size;
};

TEST(CppLayer, TranscodersGiveWhatTheCFunctionsGive) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    std::vector<uint16_t> units(16);
    const char* stop = nullptr;
    int32_t written = ovix::UTF8ToUTF16(text, units, &stop);
    ASSERT_EQ(written, 10);  // bytes of units: A, é, €, and a surrogate pair
    EXPECT_EQ(stop, text.data() + text.size());
    EXPECT_EQ(units[0], 0x41);
    EXPECT_EQ(units[3], 0xD83D);

    std::vector<char> back(32);
    EXPECT_EQ(ovix::UTF16ToUTF8(std::span<const uint16_t>(units.data(), 5), back), 10);
    EXPECT_EQ(std::string(back.data(), 10), text);

    std::vector<uint32_t> values(8);
    ASSERT_EQ(ovix::UTF8ToUTF32(text, values), 16);
    EXPECT_EQ(values[3], 0x1F600u);
    EXPECT_EQ(ovix::UTF32ToUTF8(std::span<const uint32_t>(values.data(), 4), back), 10);

    const uint8_t latin[] = {'c', 'a', 'f', 0xE9};
    EXPECT_EQ(ovix::Latin1ToUTF8(latin, back), 5);
    EXPECT_EQ(std::string(back.data(), 5), "caf\xC3\xA9");
    std::vector<uint8_t> single(8);
    EXPECT_EQ(ovix::UTF8ToLatin1("caf\xC3\xA9", single), 4);
    EXPECT_EQ(single[3], 0xE9);

    // Too little room: the same answer as the C function with the same size.
    std::vector<uint16_t> small(2);
    EXPECT_EQ(
        ovix::UTF8ToUTF16(text, small),
        ::UTF8ToUTF16(text.data(), static_cast<uint32_t>(text.size()), small.data(), 2, nullptr));
}

TEST(CppLayer, DetectionSwappingAndCountsTakeWholeBuffers) {
    EXPECT_EQ(ovix::DetectEncoding(std::string_view("\xEF\xBB\xBFhello")), ENC_UTF8);
    EXPECT_EQ(ovix::DetectEncoding(std::string_view("plain text")), ENC_ASCII_GUESSED);
    std::byte units[4] = {std::byte{0x00}, std::byte{0x41}, std::byte{0x20}, std::byte{0xAC}};
    EXPECT_EQ(ovix::SwapByteOrder(units, ENC_UTF16BE), 0);
    EXPECT_EQ(units[0], std::byte{0x41});

    ExactCopy text(
        "gr\xC3\xBC\xC3\x9F"
        "e");
    EXPECT_EQ(ovix::UTF8CountBetween(text.view()), 5u);
    EXPECT_EQ(ovix::UTF8Columns(text.view()), 5);
    ovix::CharCounts counts = ovix::UTF8CountChars(text.view());
    EXPECT_EQ(counts.result, 0);
    EXPECT_EQ(counts.characters, 5u);
    EXPECT_EQ(counts.bytes, 7u);
}

std::vector<CodePoint> Walk(const std::string& text) {
    ExactCopy copy(text);
    std::vector<CodePoint> values;
    for (CodePoint cp : ovix::CodePoints(copy.view())) values.push_back(cp);
    return values;
}

TEST(CppLayer, CodePointsOfValidAndDamagedText) {
    EXPECT_EQ(Walk("a\xC3\xA9\xF0\x9F\x98\x80"), (std::vector<CodePoint>{0x61, 0xE9, 0x1F600}));
    EXPECT_EQ(Walk(""), std::vector<CodePoint>{});
    EXPECT_EQ(Walk(std::string("a\0b", 3)), (std::vector<CodePoint>{0x61, 0, 0x62}));
    // Stray trail bytes at the start and inside: one element each run, nothing read
    // before the text.
    std::vector<CodePoint> damaged = Walk(
        "\x80\x80"
        "a\xBF"
        "b");
    ASSERT_EQ(damaged.size(), 4u);
    EXPECT_LT(damaged[0], 0);
    EXPECT_EQ(damaged[1], 0x61);
    EXPECT_LT(damaged[2], 0);
    EXPECT_EQ(damaged[3], 0x62);
    // A character cut off by the end of the text, and a bad lead byte.
    std::vector<CodePoint> cut = Walk("a\xE2\x82");
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_LT(cut[1], 0);
    std::vector<CodePoint> bad = Walk(
        "\xFF"
        "a");
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_LT(bad[0], 0);
    EXPECT_EQ(bad[1], 0x61);
}

TEST(CppLayer, HandleOpensAndClosesTheLibrary) {
    ovix::LibraryHandle library;
    ASSERT_TRUE(library);
    uint16_t opened = library.base()->lib_OpenCnt;
    {
        ovix::LibraryHandle second;
        ASSERT_TRUE(second);
        EXPECT_EQ(library.base()->lib_OpenCnt, opened + 1);
        EXPECT_EQ(second->UTF8StrLen(second.iface(),
                                     "gr\xC3\xBC\xC3\x9F"
                                     "e"),
                  5);
        ovix::LibraryHandle moved = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_TRUE(moved);
        EXPECT_EQ(library.base()->lib_OpenCnt, opened + 1);
    }
    EXPECT_EQ(library.base()->lib_OpenCnt, opened);
    ovix::LibraryHandle tooNew(OVIX_VERSION + 1);
    EXPECT_FALSE(tooNew);
    EXPECT_EQ(library.base()->lib_OpenCnt, opened);
}

}  // namespace
