// UTF8MatchPattern's byte matcher against the matcher by characters (both compiled in
// here, extra.cmake). Wherever the byte matcher answers, its answer must be the other's,
// to the returned position; where both texts are ASCII it must answer; and the library's
// operation must answer as the matcher by characters on every text, damaged ones, zeros
// inside the bytes and either case mode included.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "library/frame/ovix.h"
#include "library/strings/pattern_matchers.h"
#include "tests/strings/strings_test_support.h"

namespace {

bool IsAscii(const char* text) {
    for (; *text != 0; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    }
    return true;
}

// Offsets into the string, or -1 for no match, so that a failure reads as positions.
long Offset(const char* match, const char* string) {
    return match == nullptr ? -1 : static_cast<long>(match - string);
}

std::string Shown(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            static const char kDigits[] = "0123456789ABCDEF";
            shown += std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
        }
    }
    return shown;
}

// The string and pattern each at the end of a heap block of their own (the bytes after
// a zero inside them stay in the block, unread), matched by all three ways.
void ExpectOneAnswer(const std::string& string, const std::string& pattern, uint32_t nocase) {
    ExactText s(string);
    ExactText p(pattern);
    const char* plain = ovix::strings::MatchPatternByCharacters(s.get(), p.get(), nocase);
    ovix::strings::AsciiPatternAnswer bytes =
        ovix::strings::MatchAsciiPattern(s.get(), p.get(), nocase != 0);
    const char* library = UTF8MatchPattern(s.get(), p.get(), nocase);
    std::string context = "string \"" + Shown(string) + "\" pattern \"" + Shown(pattern) +
                          "\" nocase " + std::to_string(nocase);
    EXPECT_EQ(Offset(library, s.get()), Offset(plain, s.get())) << context;
    if (IsAscii(s.get()) && IsAscii(p.get())) {
        EXPECT_TRUE(bytes.decided) << context;
    }
    if (bytes.decided) {
        EXPECT_EQ(Offset(bytes.match, s.get()), Offset(plain, s.get())) << context;
    }
}

const char* const kPatterns[] = {
    "",
    "abc",
    "ab",
    "ABC",
    "abd",
    "a?c",
    "????",
    "a*c",
    "*bc",
    "\\*yz\\*z",
    "#?c",
    "#?.txt",
    "*.txt",
    "*.TXT",
    "a*",
    "*",
    "#?",
    "abc*",
    "abc.",
    "abc!!",
    "abc[x]",
    "#ab",
    "#a",
    "#[a-c]",
    "#(ab)x",
    "#(a)",
    "#(a|x)b",
    "#~(a)b",
    "#!(ab)x",
    "#~a",
    "#~",
    "#*",
    "#\\*a",
    "#\\",
    "#",
    "(abc|def)",
    "(abc|def)x",
    "(ab|a)c",
    "(a|x)bc",
    "(a?c|abd)",
    "a|bc",
    "|abc",
    "a(b|x)c",
    "*.(c|h)",
    "(a(b|x)|y)c",
    "((a|b)|c)d",
    "(a|[b)c]|d)",
    "(a|b\\|c)x",
    "(a|b!c)",
    "(a|b\\)c)x",
    "(a|\\(b)x",
    "(a|b\\!c)x",
    "(a|[b\\]c])x",
    "(a|b\\",
    "~(abc)",
    "~(a|b)y",
    "a~bc",
    "~(*.o)",
    "!a",
    "!(a)b",
    "~~a",
    "[abc]",
    "[a-c]bc",
    "[c-a]",
    "[a-c]",
    "[a,b]",
    "[-a]",
    "[a%b]",
    "[a\\]]",
    "[\\-x]",
    "[A-\\]",
    "[a\\",
    "[a-",
    "[a-c",
    "[]",
    "[,]",
    "]a",
    "a\\*b",
    "a\\",
    "\\",
    "II",
    "(a",
    "a)",
    ")",
    "%a,b",
    "a|b|c",
    "#(a|b)#(c)",
    "#(#(a)b)",
    "*a*b",
    "*\\*",
    "*ab\\",
    "#?\\a",
    "*\\",
    "report-????.txt",
    "[a-m]*.md",
    "abcdefghijklmnopqrstuvwxyz*",
    "*0123456789abcdefghij",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
    "x#",
    "?*?",
    "a??c",
    "(?" "?|ab)",  // split: ??) would read as a trigraph
    "~(??" "?)",
    "#(?" "?)x",
    "[b-a]*",
    "[\\-a]x",
    "ak",
    "xi*",
    "#xs",
    "a[k]",
    "*xk",
    // Outside ASCII: the byte matcher hands these over wherever it reads such a byte.
    "\xC3\xA9",
    "[\xC3\xA0-\xC3\xAA]",
    "\xE6\x97\xA5?\xE8\xAA\x9E",
    "\xC4\xB1",
    "[\xC4\xB1]",
    "*\xE2\x84\xAA",
    "a\xC3",
    "a*\x80",
    "\xC0\xAA",
    "(a|\xC3)b",
    "ab\xF8",
    // A run of ? taken at once, and a leading range that fails the first character, must
    // still hand over at the byte a step by step pass would have read.
    "??\xC3\xA9",
    "?\x80?",
    "a??c\xC3",
    "[a-c\xC3\xA9]",
    "[a-c]\xC3\xA9",
};

const char* const kStrings[] = {
    "",
    "abc",
    "ab",
    "abcd",
    "abcbc",
    "xyzyz",
    "foo.txt",
    "foo.TXT",
    "a.txt.txt",
    "a",
    "b",
    "aaab",
    "aaa",
    "ababx",
    "x",
    "axab",
    "def",
    "xyz",
    "ac",
    "ybc",
    "abd",
    "ayc",
    "foo.o",
    "foo.c",
    "y",
    "xy",
    "acc",
    "B",
    "%",
    "a*b",
    "axb",
    "*",
    "\\",
    "]",
    "a]",
    "report-1234.txt",
    "Report-1234.TXT",
    "main-1000.md",
    "abcdefghijklmnopqrstuvwxyz0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
    "\xC4\xB1i",
    "I",
    "\xC3\xA9",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
    "\xE2\x84\xAA",
    "a\x80",
    "\xC3",
    "ab\xE2\x82",
    ("\x80" "abc"),
    "abc\xC0\xAF",
    // Letters whose uppercase is ASCII: Kelvin sign, dotless i, long s.
    "a\xE2\x84\xAA",
    "x\xC4\xB1",
    "xx\xC5\xBF",
    "axk\xE2\x84\xAA",
};

TEST(PatternBytes, TableOfPatternsAndStringsAnswersAsByCharacters) {
    for (const char* pattern : kPatterns) {
        for (const char* string : kStrings) {
            for (uint32_t nocase : {0u, 1u}) ExpectOneAnswer(string, pattern, nocase);
        }
    }
}

// A zero inside the bytes ends a text: what follows it, of whatever kind, is never read.
TEST(PatternBytes, ZeroEndsEitherText) {
    const std::string strings[] = {
        std::string("ab\0cd", 5), std::string("a\0\x80", 3), std::string("\0abc", 4),
        std::string("abc\0", 4),  std::string("x\0yz", 4),
    };
    const std::string patterns[] = {
        std::string("ab\0cd", 5), std::string("a*\0d", 4),   std::string("*\0\x80", 3),
        std::string("(a\0)", 4),  std::string("[a\0]", 4),   std::string("#\0a", 3),
        std::string("a\\\0b", 4), std::string("a|\0b", 4),   std::string("x\0", 2),
    };
    for (const std::string& pattern : patterns) {
        for (const std::string& string : strings) {
            for (uint32_t nocase : {0u, 1u}) ExpectOneAnswer(string, pattern, nocase);
        }
        for (const char* string : kStrings) {
            for (uint32_t nocase : {0u, 1u}) ExpectOneAnswer(string, pattern, nocase);
        }
    }
}

// Every ASCII byte in each place of a pattern, so that the byte matcher's tables (the
// tokens, what ends a run or a set, the letters and digits that the end of the string
// leaves unsatisfied, the ASCII case fold) agree with the matcher by characters.
TEST(PatternBytes, EveryAsciiByteInEveryPlace) {
    const char* const shapes[] = {"a@", "@", "*@", "@*", "#@", "[@]", "[a@]", "[@-m]",
                                  "[a-@]", "(@|b)", "\\@", "@@", "~@", "a@b?"};
    const char* const strings[] = {"a", "", "aA", "Ab", "m", "ab", "z", "@", "Z@"};
    for (int byte = 1; byte < 0x80; ++byte) {
        for (const char* shape : shapes) {
            std::string pattern = shape;
            for (char& c : pattern) {
                if (c == '@') c = static_cast<char>(byte);
            }
            for (const char* base : strings) {
                std::string string = base;
                for (char& c : string) {
                    if (c == '@') c = static_cast<char>(byte);
                }
                for (uint32_t nocase : {0u, 1u}) {
                    ExpectOneAnswer(string, pattern, nocase);
                    ExpectOneAnswer(string + static_cast<char>(byte), pattern, nocase);
                }
            }
        }
    }
}

std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces,
                       size_t most) {
    std::string text;
    size_t count = random() % (most + 1);
    for (size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    return text;
}

TEST(PatternBytes, RandomPatternsAnswerAsByCharacters) {
    const std::vector<std::string> patternPieces = {
        "a", "b", "c", "A", "x", "k", "I", "s", "ab", "report", ".txt", "-", ",", "%", "*", "?", "??", "#", "#?",
        "(", ")", "|", "~", "!", "[", "]", "[a-c]", "[ab]", "\\", "\\*", "\\a",
        "abcdefghijklmnopqrstuvwxyz", "\xC4\xB1", "\xE2\x84\xAA", "\xC3", "\x80",
        std::string("\0", 1)};
    const std::vector<std::string> stringPieces = {
        "a", "b", "c", "A", "B", "x", "report", "-1234", ".txt", ".TXT", "*", "(", "|", "\\",
        "%", "]", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\xC4\xB1",
        "\xE2\x84\xAA", "\xC5\xBF", "\xC3", "\x80", std::string("\0", 1)};
    std::mt19937 random(57);
    size_t decided = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string pattern = RandomText(random, patternPieces, 9);
        std::string string = RandomText(random, stringPieces, 10);
        for (uint32_t nocase : {0u, 1u}) {
            ExpectOneAnswer(string, pattern, nocase);
            ExactText s(string);
            ExactText p(pattern);
            decided += ovix::strings::MatchAsciiPattern(s.get(), p.get(), nocase != 0).decided;
        }
        if (HasFailure()) return;
    }
    // Most rounds are the byte matcher's to answer, so the comparison covers it.
    EXPECT_GT(decided, 40000u);
}

}  // namespace
