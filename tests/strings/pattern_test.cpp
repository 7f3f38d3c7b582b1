// UTF8MatchPattern: wildcard matching of how a string begins.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/reference/utf8_bytes.h"
#include "tests/reference/utf8_decode.h"

namespace {

constexpr long kNoMatch = -1;

// A text at the very end of its own heap block, so that the sanitizers see any read past
// its terminator or before its start.
class ExactText {
public:
    explicit ExactText(const std::string& text) : bytes_(new char[text.size() + 1]) {
        std::memcpy(bytes_.get(), text.c_str(), text.size() + 1);
    }
    const char* get() const { return bytes_.get(); }

private:
    std::unique_ptr<char[]> bytes_;
};

// The offset of the returned position from the start of string, or kNoMatch.
long MatchEnd(const std::string& string, const std::string& pattern, bool nocase) {
    ExactText text(string);
    ExactText wildcards(pattern);
    const char* end = UTF8MatchPattern(text.get(), wildcards.get(), nocase ? 1 : 0);
    return end == nullptr ? kNoMatch : static_cast<long>(end - text.get());
}

struct Case {
    std::string string;
    std::string pattern;
    bool nocase;
    long end;
};

std::string Printable(const std::string& bytes) {
    std::string shown;
    for (unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F) {
            shown += static_cast<char>(byte);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return shown;
}

// Aborts the test program with a description of the running call when a call does not
// return in time: a hang must not pass for a slow test.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!finished_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "UTF8MatchPattern did not return: %s\n", call_.c_str());
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        thread_.join();
    }
    void Running(const std::string& string, const std::string& pattern) {
        std::lock_guard<std::mutex> lock(mutex_);
        call_ = "string \"" + Printable(string) + "\", pattern \"" + Printable(pattern) + "\"";
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::string call_;
    std::thread thread_;
};

void ExpectCases(const std::vector<Case>& cases) {
    Watchdog watchdog(std::chrono::seconds(20));
    for (const Case& c : cases) {
        watchdog.Running(c.string, c.pattern);
        EXPECT_EQ(MatchEnd(c.string, c.pattern, c.nocase), c.end)
            << "string \"" << Printable(c.string) << "\", pattern \"" << Printable(c.pattern)
            << "\"" << (c.nocase ? " without case" : "");
    }
}

TEST(MatchPattern, EdgeCaseTable) {
    ExpectCases({
        {"abc", "abc", false, 3},
        {"abc", "ab", false, 2},
        {"ab", "abc", false, kNoMatch},
        {"abc", "abd", false, kNoMatch},
        {"abc", "", false, 0},
        {"", "", false, 0},
        {"abc", "ABC", true, 3},
        {"abc", "a?c", false, 3},
        {"abc", "????", false, 3},
        {"abc", "a*c", false, 3},
        {"abcbc", "a*c", false, 3},
        {"abcd", "*bc", false, 3},
        {"xyzyz", "*yz*z", false, 5},
        {"abc", "#?c", false, 3},
        {"foo.txt", "#?.txt", false, 7},
        {"foo.TXT", "*.txt", true, 7},
        {"a", "a*", false, 1},
        {"ab", "a*", false, kNoMatch},
        {"abc", "*", false, kNoMatch},
        {"abc", "#?", false, kNoMatch},
        {"", "*", false, 0},
        {"abc", "abc*", false, 3},
        {"abc", "abc.", false, kNoMatch},
        {"abc", "abc!!", false, 3},
        {"abc", "abc[x]", false, kNoMatch},
        {"aaab", "#ab", false, 4},
        {"b", "#ab", false, 1},
        {"aaa", "#a", false, 3},
        {"aaa", "#ab", false, kNoMatch},
        {"abc", "#[a-c]", false, kNoMatch},
        {"ababx", "#(ab)x", false, 5},
        {"x", "#(ab)x", false, 1},
        {"aaa", "#(a)", false, 3},
        {"axab", "#(a|x)b", false, 4},
        {"def", "(abc|def)", false, 3},
        {"xyz", "(abc|def)", false, 0},
        {"xyz", "(abc|def)x", false, 1},
        {"ac", "(ab|a)c", false, 2},
        {"ybc", "(a|x)bc", false, kNoMatch},
        {"abd", "(a?c|abd)", false, 2},
        {"ab", "a|bc", false, 1},
        {"abc", "a(b|x)c", false, 3},
        {"ayc", "a(b|x)c", false, kNoMatch},
        {"foo.o", "*.(c|h)", false, 4},
        {"yc", "(a(b|x)|y)c", false, kNoMatch},
        {"xyz", "~(abc)", false, 0},
        {"abc", "~(abc)", false, kNoMatch},
        {"y", "~(a|b)y", false, 1},
        {"xy", "~(a|b)y", false, kNoMatch},
        {"acc", "a~bc", false, 1},
        {"abc", "a~bc", false, kNoMatch},
        {"foo.c", "~(*.o)", false, 0},
        {"b", "[abc]", false, 1},
        {"d", "[abc]", false, kNoMatch},
        {"xbc", "[a-c]bc", false, kNoMatch},
        {"b", "[c-a]", false, 1},
        {"B", "[a-c]", true, 1},
        {"é", "[à-ê]", false, 2},
        {"ab", "[a,b]", false, 2},
        {"a", "[a,b]", false, kNoMatch},
        {"a", "[-a]", false, 1},
        {"%", "[a%b]", false, 1},
        {"a*b", "a\\*b", false, 3},
        {"axb", "a\\*b", false, kNoMatch},
        {"ıi", "II", true, 3},
        {"I", "[ı]", true, kNoMatch},
        {"日本語", "日?語", false, 9},
        {"a", "(a", false, kNoMatch},
        {"a", "a)", false, kNoMatch},
    });
}

// A range or a set matches one character, and the brackets stay open for the next.
TEST(MatchPattern, CharacterClassesMatchOneCharacterEach) {
    ExpectCases({
        {"bx", "[a-cx]", false, 2},
        {"b", "[a-cx]", false, kNoMatch},
        {"-", "[xa-c]", false, 1},  // a hyphen after the first member is a member
        {"b", "[xa-c]", false, kNoMatch},
        {"a", "[a-]", false, kNoMatch},  // ] is the range's end; the bracket stays open
        {"%", "[%]", false, 0},          // a % that begins the members is the empty text
        {"%", "[a%]", false, 1},
    });
}

// A backslash escapes a set member; a range takes its two ends as they stand.
TEST(MatchPattern, EscapesInsideBracketsStandForSetMembersOnly) {
    ExpectCases({
        {"]", "[\\]]", false, 1},
        {"a", "[\\]]", false, kNoMatch},
        {"b", "[a\\]b]", false, 1},
        {",", "[\\,x]", false, 1},
        {"x", "[\\,x]", false, 1},
        {"-", "[\\*-]", false, 1},  // the members * and -
        {"*", "[\\*-]", false, 1},
        {"\\", "[\\\\]", false, 1},
        {"a", "[\\", false, kNoMatch},  // a lone backslash member matches nothing
        // The backslash is a range end itself, from 0x5C to x: a lies inside, - does not.
        {"-", "[\\-x]", false, kNoMatch},
        {"a", "[\\-x]", false, 1},
        {"B", "[A-\\]", false, 1},          // from A to the backslash, closed by the ]
        {"m", "[a-\\z]", false, kNoMatch},  // from a down to the backslash, then z
        {"^", "[\\]-a]", false, kNoMatch},  // \] begins no range: the members ], - and a
        {"-", "[\\]-a]", false, 1},
    });
}

TEST(MatchPattern, RepeatedEscapedCharacter) {
    ExpectCases({
        {"**b", "#\\*b", false, 3},
        {"b", "#\\*b", false, 1},
        {"\\\\b", "#\\\\b", false, 3},
        {"ab", "a#\\", false, 1},  // a backslash that ends the pattern repeats nothing
        {"\\", "#\\", false, 0},
    });
}

TEST(MatchPattern, LoneBackslashAtTheEndMatchesNothing) {
    ExpectCases({
        {"a\\", "a\\", false, kNoMatch},
        {"a", "a\\", false, kNoMatch},
        {"ab", "*\\", false, kNoMatch},
        // The overlong form C0 80 decodes as 0 but is no terminator.
        {"a\xC0\x80", "a\\", false, kNoMatch},
        {"\xC0\x80", "\xC0\x80", false, 2},
        {"\xC0\x80", "?", false, 2},
    });
}

TEST(MatchPattern, EmptyTextTokensAndCommas) {
    ExpectCases({
        {"ab", "a%,b", false, 2},
        {"a,b", "a,b", false, 3},  // a comma inside a literal run is literal
        {"ab", "a,b", false, kNoMatch},
        {"ab", "%", false, 0},
    });
}

// A literal run that fails leaves the string where it was; what a ? consumed stays
// consumed.
TEST(MatchPattern, EachAlternativeStartsWhereTheOneBeforeLeft) {
    ExpectCases({
        {"abd", "(abc|abd)", false, 3},
        {"ab", "(abc|ab)", false, 2},
        {"abd", "(?bc|abd)", false, 1},
    });
}

// When the string has ended, only a letter or digit or an open bracket or parenthesis in
// the rest of the pattern makes the match fail.
TEST(MatchPattern, RestOfThePatternAtTheEndOfTheString) {
    ExpectCases({
        {"a", "a%.-+?*", false, 1},
        {"a", "a%1", false, kNoMatch},
        {"a", "a%\u0663", false, kNoMatch},  // an Arabic-Indic digit
        {"a", "a%é", false, kNoMatch},
        {"a", "a%€", false, 1},
        {"a", "a~(b)", false, kNoMatch},
        {"a", "a(", false, kNoMatch},
        {"a", "a[", false, kNoMatch},
        {"a", "a)(", false, kNoMatch},  // a ) without its ( fails here too
        {"a", "a][", false, 1},         // the order of ] and [ is not checked, as in the main loop
    });
}

TEST(MatchPattern, AlternativesOutsideGroupsEndTheMatch) {
    ExpectCases({
        {"x", "a|x", false, kNoMatch},  // the first element that fails ends the match
        {"a", "a|x", false, 1},
        {"ab", "a|", false, 1},
    });
}

TEST(MatchPattern, NegationCoversTheRestOrItsOutermostGroup) {
    ExpectCases({
        {"ab", "~xb", false, 0},  // b is under the negation too
        {"xa", "(~a)?a", false, 2},
        {"aa", "(~a)?a", false, kNoMatch},
        {"xyz", "!(abc)", false, 0},
        {"b", "#~(a)b", false, 1},
        {"ab", "#~(a)b", false, kNoMatch},
        {"ab", "#!(a)b", false, kNoMatch},
        // #x under negation is one test of x, not a repetition.
        {"b", "~#a", false, 0},
        {"ab", "~#a", false, kNoMatch},
        {"", "~(a)", false, kNoMatch},  // a letter left when the string ends
        {"x", "~(a)", false, 0},
        {"a", "~~a", false, 1},  // a second negation restores the sense
        {"b", "~[a]", false, 0},
    });
}

TEST(MatchPattern, RepeatedGroups) {
    ExpectCases({
        {"abcde", "#(ab|cd)e", false, 5},
        {"abbc", "#(a#(b))c", false, 4},
        // Only one repeated group is tracked: the inner one replaced the outer one.
        {"ababc", "#(a#(b))c", false, kNoMatch},
        // ? is no hit that asks for another pass.
        {"abc", "#(?)", false, 1},
        // A search that found its run is a hit.
        {"xbyb", "#(*b)", false, 4},
        {"xbyb", "#(#?b)", false, 4},
    });
}

// The walk after a matched alternative passes nested groups, sets and escaped characters
// up to the ) or ] that closes its own group, and stops at ! but passes ~.
TEST(MatchPattern, SkippingAlternatives) {
    ExpectCases({
        {"ab", "(a|!b)", false, kNoMatch},
        {"ab", "(a|~b)", false, 1},
        {"ab", "(a|!x)b", false, 2},
        {"ac", "(a|(b)|x)c", false, 2},
        {"ac", "(a|[b]|x)c", false, 2},
        {"ac", "(a|\\)|x)c", false, 2},
        {"ax", "(a|(b)x|y)", false, 1},
        {"ac", "[a|b]c", false, 2},  // from the | after a set to the ] of its brackets
        // A ] leaves the outcome of its set behind, so the | after it skips.
        {"b", "([x]|b)", false, 0},
    });
}

TEST(MatchPattern, MalformedStructureFails) {
    ExpectCases({
        {"a", ")a", false, kNoMatch},
        {"a", ")(a", false, kNoMatch},
        {"ab", "#~b", false, kNoMatch},
        {"b", "#~a)b", false, kNoMatch},
        {"ab", "#!", false, kNoMatch},
        {"a", "[a", false, kNoMatch},
        {"a", "a]", false, kNoMatch},
        {"b", "[a-", false, kNoMatch},  // a range without its end leaves the bracket open
        {"b", "[a-c", false, kNoMatch},
    });
}

// The folds differ: sets and ranges lower both sides, literal runs and #x raise both,
// and the search after * lowers both.
TEST(MatchPattern, CaseFoldsDifferByToken) {
    const std::string kelvin = "\u212A";  // lowers to k, has no uppercase partner
    const std::string longS = "\u017F";   // raises to S, has no lowercase partner
    ExpectCases({
        {"k", kelvin, true, kNoMatch},
        {"k", "[" + kelvin + "]", true, 1},
        {"xk", "*" + kelvin, true, 2},
        {"k", "[" + kelvin + "]", false, kNoMatch},
        {kelvin, "[k]", true, 3},
        {"s", longS, true, 1},
        {"ss", "#" + longS, true, 2},
        {"s", "[" + longS + "]", true, kNoMatch},
        {"xs", "*" + longS, true, kNoMatch},
        {"b", "[A-C]", true, 1},
        {"b", "[A-C]", false, kNoMatch},
        {"ABC", "abc", false, kNoMatch},
    });
}

TEST(MatchPattern, MultiByteCharactersAreOneCharacter) {
    ExpectCases({
        {"日", "[日本]", false, 3},
        {"€x", "?x", false, 4},
        {"a€€b", "a#€b", false, 8},
        {"x€yz", "*yz", false, 6},
    });
}

// Every malformed sequence the matcher reaches gives null; those it does not reach do
// not matter.
TEST(MatchPattern, MalformedTextGivesNull) {
    // Resynchronising at its last byte decodes the x before it, and navigation from there
    // lands on that byte again.
    const std::string stuck = "\xC3\xA9x\x80";
    std::vector<Case> cases = {
        {"\xFF", "?", false, kNoMatch},
        {"\xC3", "?", false, kNoMatch},
        {"a\xC3", "a?", false, kNoMatch},
        {"a\xFF", "a", false, 1},
        {"a\xFF", "a?", false, kNoMatch},
        {"\x80"
         "a",
         "?a", false, kNoMatch},  // a string that begins inside a character
        {"\x80"
         "a",
         "", false, 0},
        {"ab", "a\xFF", false, kNoMatch},
        {"ab",
         "\x80"
         "ab",
         false, kNoMatch},
        {"a", "a%\x80", false, kNoMatch},  // met by the scan at the end of the string
        {"a", "a|\x80", false, kNoMatch},  // met while skipping alternatives
        {"a", "a|\xC3", false, kNoMatch},
        {"ab", "[a\xF8]", false, kNoMatch},
        // Trail bytes after a whole character belong to it, as navigation steps.
        {"\xC3\xA9\x80x", "\xC3\xA9x", false, 4},
    };
    for (const char* prefix : {"", "*", "[", "#", "a|", "(x|", "~", "#("}) {
        cases.push_back({"\xC3\xA9xx", prefix + stuck, false, kNoMatch});
    }
    ExpectCases(cases);
}

// A text that begins on a trail byte is malformed even where the bytes before it are
// readable: it is not resynchronised to the character after it.
TEST(MatchPattern, TextThatBeginsInsideACharacterIsMalformed) {
    const char bytes[] = {'\xC3', '\x80', 'a', 0};
    const char* inside = bytes + 1;
    EXPECT_EQ(UTF8MatchPattern(inside, "?", 0), nullptr);
    EXPECT_EQ(UTF8MatchPattern("aa", inside, 0), nullptr);
    EXPECT_EQ(UTF8MatchPattern(bytes, "?a", 0), bytes + 3);
}

TEST(MatchPattern, NullTextsNeverMatch) {
    EXPECT_EQ(UTF8MatchPattern(nullptr, "a", 0), nullptr);
    EXPECT_EQ(UTF8MatchPattern("a", nullptr, 0), nullptr);
    EXPECT_EQ(UTF8MatchPattern(nullptr, nullptr, 1), nullptr);
}

bool IsCharacterStart(char byte) {
    return !reference::IsUTF8Trail(byte);
}

// Every lead byte followed by exactly its trail bytes; overlong forms allowed.
bool IsWellFormed(const std::string& text) {
    return reference::DecodesWholly(text);
}

// Random bytes as string and pattern: every call returns, reads nothing outside either
// text (under the sanitizers) and answers null or a character position in the string.
TEST(MatchPattern, RandomTextsAndPatterns) {
    static const char* const kPieces[] = {
        "?",
        "*",
        "#",
        "(",
        ")",
        "|",
        "~",
        "!",
        "%",
        ",",
        "[",
        "]",
        "-",
        "\\",
        "a",
        "b",
        "A",
        "1",
        " ",
        ".",
        "é",
        "ı",
        "K",
        "日",
        "\x80",
        "\xA9",
        "\xC3",
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xFF",
        "\xC0\x80",
    };
    constexpr uint32_t kSeed = 20180420;
    std::mt19937 random(kSeed);
    auto randomText = [&random](size_t maxPieces) {
        std::string text;
        size_t pieces = std::uniform_int_distribution<size_t>(0, maxPieces)(random);
        for (size_t i = 0; i < pieces; ++i) {
            if (random() % 8 == 0) {
                text += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
            } else {
                text += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
            }
        }
        return text;
    };

    Watchdog watchdog(std::chrono::seconds(60));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    size_t calls = 0;
    size_t matches = 0;
    while (calls < 200000 && std::chrono::steady_clock::now() < deadline) {
        for (int batch = 0; batch < 64; ++batch, ++calls) {
            const std::string string = randomText(16);
            const std::string pattern = randomText(10);
            watchdog.Running(string, pattern);
            ExactText text(string);
            ExactText wildcards(pattern);
            const char* end = UTF8MatchPattern(text.get(), wildcards.get(), random() % 2);
            if (end == nullptr) continue;
            ++matches;
            const bool inside = end >= text.get() && end <= text.get() + string.size();
            ASSERT_TRUE(inside) << "seed " << kSeed << ", string \"" << Printable(string)
                                << "\", pattern \"" << Printable(pattern) << "\"";
            // In well-formed text the match ends where a character begins.
            if (IsWellFormed(string)) {
                EXPECT_TRUE(IsCharacterStart(*end))
                    << "string \"" << Printable(string) << "\", pattern \"" << Printable(pattern)
                    << "\"";
            }
        }
    }
    RecordProperty("calls", static_cast<int>(calls));
    RecordProperty("matches", static_cast<int>(matches));
    EXPECT_GT(calls, 10000u);
    EXPECT_GT(matches, calls / 100) << "the inputs hardly ever match: they test little";
}

}  // namespace
