// Case conversion in place, and the counts of characters and columns.
#include <gtest/gtest.h>

#include <string>

#include "library/frame/ovix.h"
#include "tests/strings/strings_test_support.h"

namespace {

struct ConvertCase {
    CaseMode mode;
    const char* before;
    uint32_t count;
    const char* after;
    int32_t status;
};

class CaseConversion : public ::testing::TestWithParam<ConvertCase> {};

// Room for growth: the buffer's last byte lies well behind the text.
TEST_P(CaseConversion, ConvertsInPlace) {
    const ConvertCase& c = GetParam();
    char buffer[32] = {};
    std::string before = Hex(c.before);
    std::memcpy(buffer, before.c_str(), before.size() + 1);
    EXPECT_EQ(UTF8ConvertCase(buffer, c.count, buffer + sizeof buffer - 1, c.mode), c.status);
    EXPECT_EQ(std::string(buffer), Hex(c.after));
}

// Text as hex: 41 A, 61 a, 62 b, 42 B, 68 h ...
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseConversion,
    ::testing::Values(
        ConvertCase{CASE_LOWER, "41 42 43", 3, "61 62 63", 1},
        ConvertCase{CASE_LOWER, "61 62 63", 3, "61 62 63", 0},
        ConvertCase{CASE_UPPER, "C3 9F 61", 9, "C3 9F 41", 1},     // ß has no single upper
        ConvertCase{CASE_UPPER, "C4 B1 C3 A9", 9, "49 C3 89", 2},  // shrinks, tail moves
        ConvertCase{CASE_LOWER, "E2 84 AA 78", 9, "6B 78", 1},     // Kelvin sign to k
        ConvertCase{CASE_LOWER, "E2 84 A6", 9, "CF 89", 2},        // ohm sign to omega
        ConvertCase{CASE_UPPER, "C9 90 62", 9, "E2 B1 AF 42", 1},  // grows
        // Several changes of length in one string: each moves the rest again.
        ConvertCase{CASE_UPPER, "C4 B1 C9 90 C4 B1 62 C9 90", 9, "49 E2 B1 AF 49 42 E2 B1 AF", 3},
        ConvertCase{CASE_UPPER, "C9 90 C4 B1 C4 B1 C9 90 61", 9, "E2 B1 AF 49 49 E2 B1 AF 41", 1},
        ConvertCase{CASE_UPPER, "61 62 63", 1, "41 62 63", 1},  // the count limits
        ConvertCase{CASE_UPPER, "61 62 63", 0, "61 62 63", 0},
        ConvertCase{CASE_UPPER, "", 5, "", 0},
        ConvertCase{3, "61 62", 5, "61 62", 0},           // not a mode
        ConvertCase{CASE_UPPER, "80 61", 1, "80 41", 1},  // leading trail skipped
        ConvertCase{CASE_TITLE, "68 65 6C 6C 6F 20 77 6F 72 6C 64", 99,
                    "48 65 6C 6C 6F 20 57 6F 72 6C 64", 1},
        ConvertCase{CASE_TITLE, "48 45 4C 4C 4F", 99, "48 65 6C 6C 6F", 1},
        ConvertCase{CASE_TITLE, "64 6F 6E 27 74", 99, "44 6F 6E 27 54", 1},
        ConvertCase{CASE_TITLE, "61 2D 62 5F 63", 99, "41 2D 42 5F 43", 1},
        ConvertCase{CASE_TITLE, "78 33 79", 99, "58 33 79", 1},  // no word after a digit
        ConvertCase{CASE_TITLE, "61 09 62", 99, "41 09 62", 1},  // nor after a tab
        ConvertCase{CASE_TITLE, "C7 86 41", 99, "C7 85 61", 1},  // dž to Dž, then a
        ConvertCase{CASE_TITLE, "C7 85 78", 99, "C7 85 78", 0},  // Dž stays
        // Malformed text stops the run; what came before stays converted.
        ConvertCase{CASE_UPPER, "61 C3 62", 9, "41 C3 62", -1},
        ConvertCase{CASE_UPPER, "61 F8 62", 9, "41 F8 62", -1},
        ConvertCase{CASE_UPPER, "C3 80 41 80 61", 9, "C3 80 41 80 61", -1},
        ConvertCase{CASE_LOWER, "41 80 42", 9, "61 80 42", -1},
        // The bytes replaced are those the character was read from.
        ConvertCase{CASE_LOWER, "C1 81 42", 9, "61 62", 1},           // overlong A
        ConvertCase{CASE_UPPER, "C3 A9 A9 61", 9, "C3 89 A9 41", 1},  // stray A9 kept
        ConvertCase{CASE_UPPER, "C3 A9 A9", 9, "C3 89 A9", 2}));

TEST(CaseConversion, GrowthNeedsRoomBeforeBufEnd) {
    // U+0250 (2 bytes) becomes U+2C6F (3 bytes).
    const std::string text = Hex("C9 90 62");
    char buffer[8];
    auto reset = [&] {
        std::memset(buffer, 0xEE, sizeof buffer);
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    };
    reset();
    EXPECT_EQ(UTF8ToUpper(buffer, 9, nullptr), -2);
    EXPECT_EQ(std::string(buffer), text);

    reset();
    EXPECT_EQ(UTF8ToUpper(buffer, 9, buffer + 3), -2) << "bufEnd at the old terminator";
    EXPECT_EQ(std::string(buffer), text);
    EXPECT_EQ(buffer[4], '\xEE');

    reset();
    EXPECT_EQ(UTF8ToUpper(buffer, 9, buffer + 4), 1) << "one byte further";
    EXPECT_EQ(std::string(buffer), Hex("E2 B1 AF 42"));
    EXPECT_EQ(buffer[4], 0) << "the terminator at bufEnd";
    EXPECT_EQ(buffer[5], '\xEE');

    reset();
    EXPECT_EQ(UTF8ToUpper(buffer, 9, buffer), -2) << "a bufEnd before the text's end";
}

TEST(CaseConversion, AStopForRoomKeepsWhatWasConverted) {
    char buffer[] = "a\xC9\x90z";
    EXPECT_EQ(UTF8ToUpper(buffer, 9, nullptr), -2);
    EXPECT_EQ(std::string(buffer), "A\xC9\x90z");
}

TEST(CaseConversion, WrappersPassTheirMode) {
    char lower[] = "AbC";
    char upper[] = "AbC";
    char title[] = "aB c";
    EXPECT_EQ(UTF8ToLower(lower, 9, nullptr), 1);
    EXPECT_EQ(UTF8ToUpper(upper, 9, nullptr), 1);
    EXPECT_EQ(UTF8ToTitle(title, 9, nullptr), 1);
    EXPECT_STREQ(lower, "abc");
    EXPECT_STREQ(upper, "ABC");
    EXPECT_STREQ(title, "Ab C");
    EXPECT_EQ(UTF8ToLower(nullptr, 9, nullptr), 0);
}

struct CountCase {
    const char* bytes;
    int endAt;  // -1: no end, up to the terminating zero
    uint32_t columns;
    uint32_t characters;
    uint32_t bytesWalked;
    int32_t result;
};

class Counting : public ::testing::TestWithParam<CountCase> {};

TEST_P(Counting, CountsColumnsCharactersAndBytes) {
    const CountCase& c = GetParam();
    ExactText text(Hex(c.bytes));
    const char* end = c.endAt < 0 ? nullptr : text.get() + c.endAt;
    uint32_t columns = 99, characters = 99, bytes = 99;
    EXPECT_EQ(UTF8CountChars(text.get(), end, &columns, &characters, &bytes), c.result);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(characters, c.characters);
    EXPECT_EQ(bytes, c.bytesWalked);
    EXPECT_EQ(UTF8Columns(text.get(), end), static_cast<int32_t>(c.columns));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Counting,
    ::testing::Values(CountCase{"65 CC 81 78", -1, 2, 3, 4, 0},  // e, combining acute, x
                      CountCase{"65 CC 81", -1, 1, 2, 3, 0},
                      CountCase{"E0 B8 81 E0 B8 B1", -1, 1, 2, 6, 0},  // Thai ko kai, mai han-akat
                      CountCase{"E0 A4 83", -1, 1, 1, 3, 0},           // Mc takes a column
                      CountCase{"", -1, 0, 0, 0, 0},
                      CountCase{"61 C3", -1, 1, 1, 1, -1},  // a lone lead byte
                      CountCase{"61 F8 62", -1, 1, 1, 1, -1},
                      CountCase{"80 80 61", -1, 1, 1, 1, 0},  // bytes counted after the trail bytes
                      CountCase{"41 80 42", -1, 1, 1, 1, -1},  // no step back onto the 80
                      CountCase{"C3 80 41 80", -1, 2, 2, 3, -1},
                      CountCase{"C3 A9 A9 41", -1, 2, 2, 4, 0},  // the stray A9 resynchronises
                      CountCase{"C3 A9 A9", -1, 1, 1, 3, 0},     // ... onto the end of the text
                      CountCase{"61 62 63", 2, 2, 2, 2, 0},      // an end stops the walk
                      CountCase{"61 00 62", 3, 3, 3, 3, 0},      // and a zero before it counts
                      CountCase{"61 C3 A9", 2, 1, 1, 1, -1},     // no trail byte read at the end
                      CountCase{"61 62", 0, 0, 0, 0, 0}, CountCase{"80 80", 1, 0, 0, 0, 0}));

TEST(Counting, NullPointersAreAllowed) {
    EXPECT_EQ(UTF8CountChars("ab", nullptr, nullptr, nullptr, nullptr), 0);
    uint32_t characters = 99;
    EXPECT_EQ(UTF8CountChars(nullptr, nullptr, nullptr, &characters, nullptr), 0);
    EXPECT_EQ(characters, 0u);
    EXPECT_EQ(UTF8Columns(nullptr, nullptr), 0);
}

}  // namespace
