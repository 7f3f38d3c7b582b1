// Lengths, copies, concatenations and the four comparisons.
#include <gtest/gtest.h>

#include <string>

#include "library/frame/ovix.h"
#include "tests/strings/strings_test_support.h"

namespace {

// UTF8StrLen counts the bytes that begin a character and never counts a trail byte. So "E2 82 AC"
// is 1, and "F8 88 80 80 80" is also 1 because F8 is taken as a lead byte. A null pointer is
// treated as empty text.
TEST(Length, UTF8StrLenCountsCharacterStarts) {
    struct LengthCase {
        const char* bytes;
        int32_t expected;
    };
    const LengthCase cases[] = {
        {"", 0},
        {"E2 82 AC", 1},
        {"80 80 61 62", 2},  // leading trail bytes are skipped
        {"80 A9", 0},
        {"C3 41", 2},     // a lead byte without its trail byte still counts
        {"41 80 42", 2},  // a stray trail byte counts as nothing
        {"F8 88 80 80 80", 1},
    };
    for (const LengthCase& c : cases) {
        ExactText text(Hex(c.bytes));
        EXPECT_EQ(UTF8StrLen(text.get()), c.expected) << c.bytes;
    }
    EXPECT_EQ(UTF8StrLen(nullptr), 0);
}

// A high surrogate followed by a low one counts as one character. A pair in reverse order, a lone
// high surrogate, or a high surrogate just before the terminator counts each unit, so those three
// arrays each give 2.
TEST(Length, UTF16StrLenCountsAPairOnce) {
    const uint16_t pair[] = {0xD83D, 0xDE00, 0};
    const uint16_t reversed[] = {0xDE00, 0xD83D, 0};
    const uint16_t lone[] = {0xD800, 0x0041, 0};
    const uint16_t highAtEnd[] = {0x41, 0xD83D, 0};
    const uint16_t empty[] = {0};
    EXPECT_EQ(UTF16StrLen(pair), 1);
    EXPECT_EQ(UTF16StrLen(reversed), 2);
    EXPECT_EQ(UTF16StrLen(lone), 2);
    EXPECT_EQ(UTF16StrLen(highAtEnd), 2);
    EXPECT_EQ(UTF16StrLen(empty), 0);
    EXPECT_EQ(UTF16StrLen(nullptr), 0);
}

// Every nonzero unit counts, even 0xFFFFFFFF, which is no code point. text + 3 points at the
// terminator, so it gives 0.
TEST(Length, UTF32StrLenCountsUnits) {
    const uint32_t text[] = {0x41, 0x1F600, 0xFFFFFFFF, 0};
    EXPECT_EQ(UTF32StrLen(text), 3);
    EXPECT_EQ(UTF32StrLen(text + 3), 0);
    EXPECT_EQ(UTF32StrLen(nullptr), 0);
}

// A destination pre-filled with 0xEE shows exactly which bytes were written.
std::string Written(const char* dest, size_t size) {
    // Returns the prefix up to and including the last byte that is not 0xEE, or an empty string if
    // no byte was written. No case writes 0xEE itself, so the cut never removes written bytes.
    std::string bytes(dest, size);
    size_t last = bytes.find_last_not_of('\xEE');
    return last == std::string::npos ? std::string() : bytes.substr(0, last + 1);
}

// The leading A9 80 are passed over. After that, 61 C3 A9 and the terminator are copied, which
// makes four written bytes.
TEST(Copy, StrCpySkipsLeadingTrailBytesAndTerminates) {
    char dest[16];
    std::memset(dest, 0xEE, sizeof dest);
    ExactText source(Hex("A9 80 61 C3 A9"));
    UTF8StrCpy(dest, source.get());
    EXPECT_EQ(Written(dest, sizeof dest), Hex("61 C3 A9 00"));
}

// n counts characters, not bytes. With n 2, "C3 A9 E2 82 AC 41" writes both multi-byte characters,
// five bytes, and no terminator because the limit came first.
TEST(Copy, StrNCpyCopiesWholeCharactersAndTerminatesOnlyWhenTheSourceEnds) {
    struct NCopyCase {
        const char* source;
        uint32_t n;
        const char* written;
    };
    const NCopyCase cases[] = {
        {"61 62 63", 2, "61 62"},     // the limit reached: no terminator
        {"61 62 63", 3, "61 62 63"},  // also when the source ends right there
        {"61 62 63", 5, "61 62 63 00"},
        {"61 62 63", 0, ""},  // nothing at all
        {"", 4, "00"},
        {"80 61", 1, "61"},
        {"C3 A9 E2 82 AC 41", 2, "C3 A9 E2 82 AC"},
        {"41 80 80 42", 1, "41 80 80"},  // trail bytes go with the byte in front of them
    };
    for (const NCopyCase& c : cases) {
        char dest[16];
        std::memset(dest, 0xEE, sizeof dest);
        ExactText source(Hex(c.source));
        UTF8StrNCpy(dest, source.get(), c.n);
        EXPECT_EQ(Written(dest, sizeof dest), Hex(c.written)) << c.source << " n " << c.n;
    }
}

// Before appending, any lead bytes at the end of dest that lack a trail byte are cut, walking
// backwards but never past dest's start. A leading trail byte in the source is skipped too, so "61
// C3 C3" + "80 63" gives "61 63".
TEST(Copy, ConcatenationDropsALeadByteThatHasNoTrailByte) {
    struct CatCase {
        const char* dest;
        const char* source;
        int64_t n;  // -1: UTF8StrCat
        const char* result;
    };
    const CatCase cases[] = {
        {"61 62 C3", "63 64", -1, "61 62 63 64"},
        {"61 62 E2 82", "63 64", -1, "61 62 E2 82 63 64"},  // one trail byte: kept
        {"61 C3 C3", "80 63", -1, "61 63"},                 // the whole run of lead bytes
        {"C3 F8", "63", -1, "63"},                          // never before the start
        {"", "80 63", -1, "63"},
        {"61", "62 C3 A9 63", 2, "61 62 C3 A9"},
        {"61 62 C3", "63", 0, "61 62"},  // n = 0 still drops the byte
        {"61", "", 3, "61"},
        {"61", "62", 5, "61 62"},
    };
    for (const CatCase& c : cases) {
        char dest[32];
        std::memset(dest, 0xEE, sizeof dest);
        std::string start = Hex(c.dest);
        // Writes dest's bytes and its terminator over the 0xEE fill, so the area behind the
        // terminator still holds filler.
        std::memcpy(dest, start.c_str(), start.size() + 1);
        ExactText source(Hex(c.source));
        if (c.n < 0) {
            UTF8StrCat(dest, source.get());
        } else {
            // Here n counts source characters. With "61" and "62 C3 A9 63", n 2 appends b and é,
            // then stops before c.
            UTF8StrNCat(dest, source.get(), static_cast<uint32_t>(c.n));
        }
        // std::string(dest) stops at the first zero, so only the text up to the terminator is
        // compared.
        EXPECT_EQ(std::string(dest), Hex(c.result)) << c.dest << " + " << c.source;
    }
}

enum class Variant { kCmp, kNCmp, kICmp, kNICmp };

// Runs one case through the chosen comparison; n reaches only the two N variants. The 99 after the
// switch is returned only for a value outside the four enumerators.
int32_t CompareBy(Variant variant, const char* a, const char* b, uint32_t n) {
    switch (variant) {
        case Variant::kCmp:
            return UTF8StrCmp(a, b);
        case Variant::kNCmp:
            return UTF8StrNCmp(a, b, n);
        case Variant::kICmp:
            return UTF8StrICmp(a, b);
        case Variant::kNICmp:
            return UTF8StrNICmp(a, b, n);
    }
    return 99;
}

// expected is the exact return value, always -1, 0 or 1 in the cases below, not merely its sign.
struct CompareCase {
    Variant variant;
    const char* a;
    const char* b;
    uint32_t n;
    int32_t expected;
};

// Each CompareCase listed in the instantiation runs once through the single test below.
class Comparison : public ::testing::TestWithParam<CompareCase> {};

// For the N variants n counts characters. "C3 A9 61 62" against "C3 89 41 43" without case is
// equal for n 2 (é and a). For n 3, b meets C and gives -1.
TEST_P(Comparison, GivesTheSignOfTheFirstDifference) {
    const CompareCase& c = GetParam();
    ExactText a(Hex(c.a));
    ExactText b(Hex(c.b));
    EXPECT_EQ(CompareBy(c.variant, a.get(), b.get(), c.n), c.expected);
}

// Text as hex: 61 a, 62 b, 63 c, 64 d.
INSTANTIATE_TEST_SUITE_P(
    Cases, Comparison,
    ::testing::Values(
        CompareCase{Variant::kCmp, "61 62 63", "61 62 63", 0, 0},
        CompareCase{Variant::kCmp, "61 62 63", "61 62 64", 0, -1},
        CompareCase{Variant::kCmp, "61 62 64", "61 62 63", 0, 1},
        CompareCase{Variant::kCmp, "61 62 63", "61 62 63 64", 0, 1},  // a prefix: 1 both ways
        CompareCase{Variant::kCmp, "61 62 63 64", "61 62 63", 0, 1},
        CompareCase{Variant::kCmp, "", "", 0, 0}, CompareCase{Variant::kCmp, "", "61", 0, 1},
        CompareCase{Variant::kCmp, "61", "", 0, 1},
        CompareCase{Variant::kCmp, "7A", "C3 A9", 0, -1},  // code point order
        CompareCase{Variant::kCmp, "E2 82 AC", "F0 9F 98 80", 0, -1},
        CompareCase{Variant::kCmp, "80 61", "61", 0, 0},  // leading trail bytes skipped
        CompareCase{Variant::kCmp, "61 C3 A9 80 62", "61 C3 A9 62", 0, 0},  // resynchronised
        CompareCase{Variant::kNCmp, "61 62 63", "61 62 64", 2, 0},
        CompareCase{Variant::kNCmp, "61 62 63", "61 62 63", 5, 0},
        CompareCase{Variant::kNCmp, "61 62", "61 62 63", 3, 1},
        CompareCase{Variant::kNCmp, "61", "62", 0, 0}, CompareCase{Variant::kNCmp, "", "62", 0, 0},
        CompareCase{Variant::kICmp, "55 54 46 38", "75 74 66 38", 0, 0},
        CompareCase{Variant::kICmp, "55 54 46 38", "55 54 46 39", 0, -1},
        CompareCase{Variant::kICmp, "61", "5F", 0, -1},    // 'A' is below '_'
        CompareCase{Variant::kICmp, "C4 B1", "69", 0, 0},  // dotless i and i
        CompareCase{Variant::kICmp, "C4 B1", "49", 0, 0},
        CompareCase{Variant::kICmp, "C5 BF", "73", 0, 0},     // long s and s
        CompareCase{Variant::kICmp, "E2 84 AA", "6B", 0, 1},  // Kelvin sign is not k
        CompareCase{Variant::kICmp, "C3 9F", "E1 BA 9E", 0, -1},
        CompareCase{Variant::kNICmp, "C3 A9 61 62", "C3 89 41 43", 2, 0},
        CompareCase{Variant::kNICmp, "C3 A9 61 62", "C3 89 41 43", 3, -1},
        // Malformed text ends the comparison with the sign of the decoder's errors.
        CompareCase{Variant::kCmp, "61 F8 62", "61 F8 62", 0, 1},
        CompareCase{Variant::kICmp, "F8", "F8", 0, 1},
        CompareCase{Variant::kNCmp, "F8", "F8", 4, 1},
        CompareCase{Variant::kCmp, "61 C3", "61 C3", 0, 1},   // a lone lead byte
        CompareCase{Variant::kCmp, "61 C3", "61 62", 0, -1},  // -1 against 'b'
        CompareCase{Variant::kCmp, "C3 80 41 80", "C3 80 41 80", 0, 1},
        CompareCase{Variant::kCmp, "41 80 42", "41 80 42", 0, 1},
        CompareCase{Variant::kCmp, "80 80 80 80 41", "41", 0, 0}));

// A null pointer compares as empty text. Since empty against nonempty gives 1 whichever side is
// empty, both (nullptr, "a") and ("a", nullptr) give 1.
TEST(Comparison, NullCountsAsEmpty) {
    EXPECT_EQ(UTF8StrCmp(nullptr, nullptr), 0);
    EXPECT_EQ(UTF8StrCmp(nullptr, "a"), 1);
    EXPECT_EQ(UTF8StrNICmp("a", nullptr, 3), 1);
}

}  // namespace
