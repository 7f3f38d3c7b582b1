// UTF8CopyChars: whole characters under a character limit and a byte size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/frame/ovix.h"

namespace {

// The canary fills the rest of the buffer, so a byte written after the terminator shows as a
// changed byte.
constexpr char canary = 0x55;

struct Case {
    const char* what;
    std::string before;  // the destination's bytes before the call
    std::string source;
    uint32_t maxChars;
    uint32_t size;
    // result is the number of bytes copied, not counting the terminator or destination trail bytes
    // that are kept. copied is the number of characters.
    int32_t result;
    std::string after;  // the destination's bytes after the call, terminator included
    uint32_t copied;
};

// Only whole characters are copied, and room is kept for the terminator. For "a\xC3\xA9" with size
// 3: 'a' takes one byte, and é would need two more plus the terminator, which is four, so only "a"
// is copied.
TEST(UTF8CopyChars, CopiesWholeCharactersThatFit) {
    const Case cases[] = {
        {"all fits", "", "a\xC3\xA9", 10, 4, 3, std::string("a\xC3\xA9\0", 4), 2},
        {"no room for the 2-byte character beside the terminator", "", "a\xC3\xA9", 10, 3, 1,
         std::string("a\0", 2), 1},
        {"room for the terminator only", "", "a\xC3\xA9", 10, 1, 0, std::string("\0", 1), 0},
        {"character limit", "", "a\xC3\xA9", 1, 10, 1, std::string("a\0", 2), 1},
        {"no characters wanted", "", "abc", 0, 10, 0, std::string("\0", 1), 0},
        {"empty source", "", "", 5, 10, 0, std::string("\0", 1), 0},
        {"size ends the copy on a boundary", "", "abcdef", 10, 4, 3, std::string("abc\0", 4), 3},
        {"4-byte character exactly fits", "", "\xF0\x9F\x98\x80z", 10, 5, 4,
         std::string("\xF0\x9F\x98\x80\0", 5), 1},
        {"4-byte character one byte short", "", "\xF0\x9F\x98\x80", 10, 4, 0, std::string("\0", 1),
         0},
        {"leading trail bytes of the source are skipped", "",
         "\x80\x80\x80"
         "ab",
         10, 10, 2, std::string("ab\0", 3), 2},
        {"a lead byte without its trail is one character", "",
         "\xC3"
         "a",
         10, 10, 2,
         std::string("\xC3"
                     "a\0",
                     3),
         2},
        {"five bytes are no character", "",
         "a\xF8\x88\x80\x80\x80"
         "b",
         10, 20, 1, std::string("a\0", 2), 1},
        {"leading trail bytes of the destination are kept and use up room", "\x80\x80", "abc", 10,
         5, 2,
         std::string("\x80\x80"
                     "ab\0",
                     5),
         2},
        {"three trail bytes of the destination", "\x80\x80\x80", "abc", 10, 10, 3,
         std::string("\x80\x80\x80"
                     "abc\0",
                     7),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[32];
        std::memset(buffer, canary, sizeof buffer);
        std::memcpy(buffer, c.before.data(), c.before.size());
        uint32_t copied = 0xDEAD;
        EXPECT_EQ(UTF8CopyChars(buffer, c.source.c_str(), c.maxChars, c.size, &copied), c.result);
        EXPECT_EQ(std::string(buffer, c.after.size()), c.after);
        // The first byte after the expected terminator must still be the canary.
        EXPECT_EQ(buffer[c.after.size()], canary) << "written beyond the terminator";
        EXPECT_EQ(copied, c.copied);
        std::memset(buffer, canary, sizeof buffer);
        std::memcpy(buffer, c.before.data(), c.before.size());
        // A second run without the copied pointer must give the same result, so that output is
        // optional.
        EXPECT_EQ(UTF8CopyChars(buffer, c.source.c_str(), c.maxChars, c.size, nullptr), c.result);
    }
}

// Each refusal returns -1, sets copied to 0 and changes no byte. Three leading trail bytes are
// skipped or kept, but four are refused. A size of 0x80000000 or above is refused like size 0.
TEST(UTF8CopyChars, RefusesWithoutWriting) {
    const struct {
        const char* what;
        std::string before;
        std::string source;
        uint32_t size;
    } cases[] = {
        {"size 0", "", "abc", 0},
        {"negative size", "", "abc", 0x80000000},
        {"size -1", "", "abc", 0xFFFFFFFF},
        {"four trail bytes at the start of the source", "",
         "\x80\x80\x80\x80"
         "ab",
         10},
        {"four trail bytes at the start of the destination", "\x80\x80\x80\x80", "ab", 10},
        {"the destination's trail bytes use up all its room", "\x80\x80", "ab", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[32];
        std::memset(buffer, canary, sizeof buffer);
        std::memcpy(buffer, c.before.data(), c.before.size());
        char untouched[32];
        std::memcpy(untouched, buffer, sizeof buffer);
        uint32_t copied = 0xDEAD;
        EXPECT_EQ(UTF8CopyChars(buffer, c.source.c_str(), 10, c.size, &copied), -1);
        EXPECT_EQ(std::memcmp(buffer, untouched, sizeof buffer), 0);
        EXPECT_EQ(copied, 0u);
    }
}

TEST(UTF8CopyChars, RefusesNullPointers) {
    char buffer[4] = "xyz";
    uint32_t copied = 7;
    // A null destination still sets copied to 0.
    EXPECT_EQ(UTF8CopyChars(nullptr, "abc", 10, 4, &copied), -1);
    EXPECT_EQ(copied, 0u);
    EXPECT_EQ(UTF8CopyChars(buffer, nullptr, 10, 4, nullptr), -1);
    // A null source leaves the destination unchanged.
    EXPECT_STREQ(buffer, "xyz");
}

// Heap blocks of exactly the given size: the address sanitizer catches any access
// beyond it.
TEST(UTF8CopyChars, StaysInsideTheGivenSize) {
    for (uint32_t size = 1; size <= 6; ++size) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        char* buffer = new char[size];
        std::memset(buffer, 'x', size);
        EXPECT_EQ(UTF8CopyChars(buffer, "\xC3\xA9\xC3\xA9\xC3\xA9", 100, size, nullptr),
                  static_cast<int32_t>((size - 1) / 2 * 2));
        delete[] buffer;

        // Only trail bytes in the destination: at most `size` of them are looked at.
        buffer = new char[size];
        std::memset(buffer, 0x80, size);
        // Every size from 1 to 6 is refused. Up to 3, the trail bytes leave no room for a
        // terminator. From 4 on, there are four leading trail bytes.
        EXPECT_EQ(UTF8CopyChars(buffer, "ab", 100, size, nullptr), -1);
        delete[] buffer;
    }
}

}  // namespace
