// Search, tokenising and splicing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/strings/strings_test_support.h"

namespace {

TEST(Search, StrStrFindsTheFirstWholeMatch) {
    struct FindCase {
        const char* needle;
        const char* haystack;
        int searchEnd;  // -1: the haystack's terminating zero
        uint32_t ignoreCase;
        int expected;  // -1: no match
    };
    const FindCase cases[] = {
        {"C3 A9", "61 C3 A9 62", -1, 0, 1},
        {"C3 89", "61 C3 A9 62", -1, 1, 1},
        {"C3 89", "61 C3 A9 62", -1, 0, -1},
        {"C3 A9", "61 C3 A9 62", 1, 0, -1},    // no match may start at searchEnd
        {"C3 A9 62", "61 C3 A9 62", 2, 0, 1},  // but may reach past it
        {"62 63", "61 62", -1, 0, -1},         // the needle would run past the end
        {"61 62", "61 61 62", -1, 0, 1},
        {"80 62", "61 62", -1, 0, 1},  // the needle's leading trail bytes go
        {"62", "A9 62", -1, 0, 1},
        {"", "61", -1, 0, -1},
        {"61", "", -1, 0, -1},
        {"80", "61", -1, 0, -1},     // only trail bytes: no character
        {"F8", "61 F8", -1, 0, -1},  // malformed never matches
        {"41", "41 80 41", -1, 0, 0},
        {"42", "41 80 42", -1, 0, 2},
    };
    for (const FindCase& c : cases) {
        ExactText needle(Hex(c.needle));
        ExactText haystack(Hex(c.haystack));
        const char* end = c.searchEnd < 0 ? haystack.end() : haystack.get() + c.searchEnd;
        char* found = UTF8StrStr(needle.get(), haystack.get(), end, c.ignoreCase);
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr) << c.needle << " in " << c.haystack;
        } else {
            EXPECT_EQ(found, haystack.get() + c.expected) << c.needle << " in " << c.haystack;
        }
    }
}

TEST(Search, StrStrStopsAtTheTerminatorWhenSearchEndLiesBeyond) {
    char block[8] = {'a', 'b', 0, 'x', 'y', 0, 0, 0};
    EXPECT_EQ(UTF8StrStr("xy", block, block + sizeof block, 0), nullptr);
    EXPECT_EQ(UTF8StrStr("b", block, block + sizeof block, 0), block + 1);
    EXPECT_EQ(UTF8StrStr(nullptr, block, block + 2, 0), nullptr);
    EXPECT_EQ(UTF8StrStr("a", nullptr, block + 2, 0), nullptr);
}

// Every token of a text; the continuation variable is checked after each call.
std::vector<std::string> Tokens(char* text, const char* delimiters,
                                std::vector<std::ptrdiff_t>* continuations = nullptr) {
    std::vector<std::string> tokens;
    char* save = reinterpret_cast<char*>(1);
    for (char* token = UTF8StrTok(text, delimiters, &save); token != nullptr;
         token = UTF8StrTok(nullptr, delimiters, &save)) {
        tokens.emplace_back(token);
        if (continuations) continuations->push_back(save ? save - text : -1);
        if (tokens.size() > 64) break;
    }
    EXPECT_EQ(save, nullptr) << "the last call clears the continuation";
    EXPECT_EQ(UTF8StrTok(nullptr, delimiters, &save), nullptr);
    return tokens;
}

TEST(Tokens, StrTokSkipsEmptyTokensAndKeepsItsPlaceInTheCallersVariable) {
    ExactText text(",,ab,,cd,");
    std::vector<std::ptrdiff_t> continuations;
    EXPECT_EQ(Tokens(text.get(), ",", &continuations), (std::vector<std::string>{"ab", "cd"}));
    // After "ab" the variable points behind the erased comma; after "cd" at the terminator.
    EXPECT_EQ(continuations, (std::vector<std::ptrdiff_t>{5, 9}));
    EXPECT_EQ(text.bytes(), Hex("2C 2C 61 62 00 2C 63 64 00"));
}

TEST(Tokens, StrTokCases) {
    struct TokenCase {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    const TokenCase cases[] = {
        {"a b", ", ", {"a", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"abc", "", {"abc"}},
        {"x\xC3\xA9y\xE2\x82\xAC"
         "z",
         "\xC3\xA9\xE2\x82\xAC",
         {"x", "y", "z"}},
        {"a\xC3"
         "b,c",
         ",",
         {"a\xC3"
          "b",
          "c"}},  // an undecodable character is no delimiter
        {"a\xF8,c", ",", {"a\xF8", "c"}},
        {"\x80\x80,c", ",", {"\x80\x80", "c"}},  // nor is a leading trail byte
        {"a\xC0\x80"
         "b,c",
         ",",
         {"a\xC0\x80"
          "b,c"}},  // an overlong zero ends the scan
    };
    for (const TokenCase& c : cases) {
        ExactText text(c.text);
        EXPECT_EQ(Tokens(text.get(), c.delimiters), c.tokens) << c.text;
    }
}

TEST(Tokens, AnUndecodableDelimiterGivesNull) {
    const char* badDelimiters[] = {
        "\xFF", ",\xC3", "\x80",
        // Resynchronising at the last byte answers that same byte: no step forward.
        "\xC3\x80\x41\x80"};
    for (const char* delimiters : badDelimiters) {
        ExactText text("a,b");
        char* save = text.get();
        EXPECT_EQ(UTF8StrTok(text.get(), delimiters, &save), nullptr);
        EXPECT_EQ(save, nullptr);
        EXPECT_EQ(text.bytes(), "a,b");
    }
}

TEST(Tokens, MissingArgumentsGiveNull) {
    char text[] = "a,b";
    char* save = text;
    EXPECT_EQ(UTF8StrTok(text, ",", nullptr), nullptr);
    EXPECT_EQ(UTF8StrTok(text, nullptr, &save), nullptr);
    EXPECT_EQ(save, nullptr);
    EXPECT_STREQ(text, "a,b");
}

TEST(Splice, ReplacesCharactersAndMovesTheRest) {
    struct SpliceCase {
        const char* text;  // with its terminating zero inside textEnd
        int32_t remove;
        const char* insert;
        int32_t insertCount;
        const char* result;
        int moved;  // new end minus textEnd
    };
    const SpliceCase cases[] = {
        {"hello", 2, "xyz", 3, "xyzllo", 1},
        {"hello", 0, "ab", 2, "abhello", 2},
        {"hello", 1, nullptr, 0, "ello", -1},
        {"h\xC3\xA9llo", 2, "\xE2\x82\xAC", 1,
         "\xE2\x82\xAC"
         "llo",
         0},
        {"hello", 2, "xyz", -1, "llo", -2},  // negative counts count as 0
        {"hello", -3, "x", 1, "xhello", 1},
        {"ab", 9, "x", 1, "x", -2},    // the terminator went too
        {"ab", 1, "xy", 9, "xyb", 1},  // insertText ends first
        // A run of stray trail bytes is one character, as UTF8NextChar steps.
        {"A\x80\x80"
         "BC",
         2, "X", 1, "XBC", -2},
        {"ab", 0,
         "A\x80\x80"
         "B",
         2,
         "A\x80\x80"
         "ab",
         3},
    };
    for (const SpliceCase& c : cases) {
        char buffer[32];
        std::memset(buffer, 0xEE, sizeof buffer);
        size_t length = std::strlen(c.text) + 1;
        std::memcpy(buffer, c.text, length);
        char* textEnd = buffer + length;
        char* newEnd = UTF8Splice(buffer, textEnd, c.remove, c.insert, c.insertCount);
        EXPECT_EQ(newEnd - textEnd, c.moved) << c.text;
        if (c.remove < 9)
            EXPECT_STREQ(buffer, c.result) << c.text;
        else
            EXPECT_EQ(std::string(buffer, newEnd), c.result) << c.text;
        EXPECT_EQ(*std::max(newEnd, textEnd), '\xEE') << "bytes behind the text untouched";
    }
}

TEST(Splice, NothingToSpliceGivesTextEndBack) {
    char empty[4] = {0, 'x', 'y', 0};
    EXPECT_EQ(UTF8Splice(empty, empty + 4, 1, "ab", 2), empty + 4);
    EXPECT_EQ(empty[1], 'x');
    char text[] = "ab";
    EXPECT_EQ(UTF8Splice(text, text, 1, "x", 1), text);
    EXPECT_EQ(UTF8Splice(nullptr, text, 1, "x", 1), text);
    EXPECT_STREQ(text, "ab");
}

TEST(Splice, AnEmptyTextAtTheEndOfItsBlockIsNotRead) {
    // Exactly two bytes on the heap: reading the byte at textEnd would overrun the block.
    std::unique_ptr<char[]> block(new char[2]{'a', 'b'});
    char* end = block.get() + 2;
    EXPECT_EQ(UTF8Splice(end, end, 1, "x", 1), end);
    EXPECT_EQ(UTF8Splice(end, block.get() + 1, 1, "x", 1), block.get() + 1);
    EXPECT_EQ(std::string(block.get(), 2), "ab");
}

TEST(Splice, ARemovalStopsAtTextEnd) {
    char block[] = {'a', 'b', 'c', 'd', 0};
    char* end = UTF8Splice(block, block + 2, 5, "X", 1);
    EXPECT_EQ(end, block + 1);
    EXPECT_EQ(std::string(block, 5), std::string("Xbcd\0", 5)) << "nothing from textEnd on";

    // textEnd inside a run of stray trail bytes: the run is not followed past it.
    char stray[] = {'A', '\x80', '\x80', 'B', 0};
    end = UTF8Splice(stray, stray + 2, 5, "X", 1);
    EXPECT_EQ(end, stray + 1);
    EXPECT_EQ(std::string(stray, 5), std::string("X\x80\x80"
                                                 "B\0",
                                                 5));
}

}  // namespace
