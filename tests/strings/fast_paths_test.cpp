// The comparisons, the search and the column count against the plain character-at-a-time
// procedure (plain_strings.h), on text that mixes ASCII runs of every length around the
// 64-byte block with letters whose case partners lie elsewhere, overlong and oversized
// forms, stray trail bytes, lone lead bytes and zeros. The vector paths read ASCII a
// block at a time and must hand every other byte to the plain code at the same place;
// the suite runs at each kernel level through OVIX_KERNEL_LEVEL.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/strings/escaped_pattern.h"
#include "tests/strings/plain_strings.h"
#include "tests/strings/strings_test_support.h"

namespace {

// Pieces of text: the first ones well-formed, the rest damaged or decoded to values
// that other bytes also encode.
const char* const kPieces[] = {
    "a",
    "b",
    "K",
    "k",
    "s",
    "S",
    "i",
    "I",
    "x",
    " ",
    ".",
    "\xD0\xBB",          // л
    "\xD0\x9B",          // Л
    "\xC4\xB1",          // ı, uppercase I
    "\xC5\xBF",          // ſ, uppercase S
    "\xE2\x84\xAA",      // Kelvin sign, lowercase k
    "\xCC\x81",          // combining acute accent, no column
    "\xE4\xB8\xAD",      // 中
    "\xF0\x9F\x98\x80",  // 😀
    "\xEF\xBF\xBD",      // U+FFFD
    // Damaged or oversized.
    "\xC1\x81",          // overlong A
    "\xE0\x81\x8B",      // overlong K
    "\xF0\x80\x81\x81",  // overlong A
    "\xF4\x90\x80\x80",  // above U+10FFFF, read as U+FFFD
    "\x80",
    "\xBF",
    "\xC3",
    "\xE2\x82",
    "\xF8",
    "\xFF",
};
constexpr size_t kWellFormedPieces = 20;

// ASCII letters in runs long enough to fill blocks, and now and then other pieces.
std::string Text(std::mt19937& random, size_t length, bool damaged) {
    std::string text;
    while (text.size() < length) {
        if (random() % 4 != 0) {
            text += static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 4);
        } else {
            text += kPieces[random() % (damaged ? std::size(kPieces) : kWellFormedPieces)];
        }
    }
    return text;
}

// The same text with its ASCII letters in the other case here and there, and sometimes
// one byte changed.
std::string Partner(std::mt19937& random, const std::string& text, bool damaged) {
    std::string partner = text;
    for (char& c : partner) {
        if (std::isalpha(static_cast<unsigned char>(c)) && random() % 3 == 0) c ^= 0x20;
    }
    if (!partner.empty() && random() % 2 == 0) {
        size_t at = random() % partner.size();
        const char* piece = kPieces[random() % (damaged ? std::size(kPieces) : kWellFormedPieces)];
        partner.replace(at, 1, piece);
    }
    return partner;
}

// The text in a heap block of its own, behind 4 bytes that are no lead bytes.
class Placed {
public:
    explicit Placed(const std::string& text) : block_("zzzz" + text) {}
    const char* get() const { return block_.get() + 4; }
    const char* end() const { return block_.end(); }

private:
    ExactText block_;
};

TEST(FastPaths, ComparisonsAgreeWithThePlainProcedure) {
    std::mt19937 random(51);
    for (int round = 0; round < 3000; ++round) {
        bool damaged = round % 3 == 0;
        std::string x = Text(random, random() % 220, damaged);
        std::string y =
            random() % 8 == 0 ? Text(random, random() % 220, damaged) : Partner(random, x, damaged);
        if (random() % 4 == 0) y = Partner(random, x.substr(0, random() % (x.size() + 1)), false);
        Placed a(x);
        Placed b(y);
        uint32_t limits[] = {0, 1, static_cast<uint32_t>(random() % 100), 63, 64, 65, 1000};
        for (bool fold : {false, true}) {
            int32_t whole = fold ? UTF8StrICmp(a.get(), b.get()) : UTF8StrCmp(a.get(), b.get());
            ASSERT_EQ(whole, plain::Compare(a.get(), b.get(), false, 0, fold))
                << "fold " << fold << " round " << round;
            for (uint32_t n : limits) {
                int32_t limited =
                    fold ? UTF8StrNICmp(a.get(), b.get(), n) : UTF8StrNCmp(a.get(), b.get(), n);
                ASSERT_EQ(limited, plain::Compare(a.get(), b.get(), true, n, fold))
                    << "fold " << fold << " limit " << n << " round " << round;
            }
        }
    }
}

// The comparisons end at the first difference whatever lies behind it, and ASCII
// letters fold within ASCII only: fixtures where a block of equal text ends at a pair
// that only the plain code may judge.
TEST(FastPaths, ComparisonsHandOverAtTheFirstPairThatIsNotPlainASCII) {
    struct Case {
        std::string a;
        std::string b;
        int32_t exact;
        int32_t folded;
    };
    std::string run(70, 'q');
    const Case cases[] = {
        {run + "i", run + "\xC4\xB1", -1, 0},       // ı uppercases to I
        {run + "K", run + "\xE2\x84\xAA", -1, -1},  // the Kelvin sign does not
        {run + "A", run + "\xC1\x81", 0, 0},        // an overlong A reads as A
        {run + "a_", run + "A_", 1, 0},
        {run + "a", run + "_", 1, -1},  // 'A' is below '_'
        {run + "ab", run + "a", 1, 1},
        {run + "\x80x", run + "\x80x", 1, 1},  // a stray trail with no lead before
        {run + "\xC3", run + "\xC3", 1, 1},    // a lone lead never matches
    };
    for (const Case& c : cases) {
        Placed a(c.a);
        Placed b(c.b);
        EXPECT_EQ(UTF8StrCmp(a.get(), b.get()), c.exact) << c.b;
        EXPECT_EQ(UTF8StrICmp(a.get(), b.get()), c.folded) << c.b;
        EXPECT_EQ(UTF8StrCmp(a.get(), b.get()), plain::Compare(a.get(), b.get(), false, 0, false));
        EXPECT_EQ(UTF8StrICmp(a.get(), b.get()), plain::Compare(a.get(), b.get(), false, 0, true));
        // A limit inside the run answers equal, whatever follows.
        EXPECT_EQ(UTF8StrNCmp(a.get(), b.get(), 70), 0);
        EXPECT_EQ(UTF8StrNICmp(a.get(), b.get(), 69), 0);
    }
}

// Letters of other scripts in either case, with their partners under uppercasing: the
// same bytes, other bytes of the same length, or another length (ı and ſ shrink, ɐ
// grows). Caseless letters repeat in both strings, so that runs written alike grow long.
struct Letter {
    const char* lower;
    const char* upper;
};
const Letter kLetters[] = {
    {"\xD0\xBB", "\xD0\x9B"},      // л Л
    {"\xD1\x8F", "\xD0\xAF"},      // я Я: the lead byte differs too
    {"\xD1\x91", "\xD0\x81"},      // ё Ё
    {"\xCE\xB1", "\xCE\x91"},      // α Α
    {"\xC3\xA9", "\xC3\x89"},      // é É
    {"\xC4\xB1", "I"},             // ı I
    {"\xC5\xBF", "S"},             // ſ S
    {"\xC9\x90", "\xE2\xB1\xAF"},  // ɐ Ɐ
    {"\xC3\x9F", "\xC3\x9F"},      // ß, no single uppercase form
    {"\xD8\xB3", "\xD8\xB3"},      // س
    {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},  // 中
    {"\xE3\x80\x82", "\xE3\x80\x82"},  // 。
    {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // 😀
    {" ", " "},
    {"a", "A"},
    {"\xC1\x81", "A"},  // overlong A
    {"\xC0\x80", "\xC0\x80"},  // overlong zero, which decodes without ending the text
};

// Stretches of one kind each: letters in one case in both strings, letters whose case
// differs at random, or a single script without case. `partner` gets the same letters.
void OtherScripts(std::mt19937& random, size_t letters, std::string* text, std::string* partner) {
    while (letters > 0) {
        size_t stretch = std::min(letters, size_t{1} + random() % 300);
        letters -= stretch;
        uint32_t kind = random() % 3;
        size_t only = random() % std::size(kLetters);
        for (size_t i = 0; i < stretch; ++i) {
            const Letter& l = kLetters[kind == 2 ? only : random() % std::size(kLetters)];
            bool upperHere = random() % 2 != 0;
            *text += upperHere ? l.upper : l.lower;
            bool upperThere = kind == 0 ? upperHere : random() % 2 != 0;
            *partner += upperThere ? l.upper : l.lower;
        }
    }
}

// Long texts of other scripts, some of several thousand characters, compared with
// partners that differ in case, in one place, or in their length, at limits around the
// characters they share: where the runs written alike are taken a block at a time, and
// two-byte letters are folded, each answer must be the plain procedure's.
TEST(FastPaths, ComparisonsOfOtherScriptsAgreeWithThePlainProcedure) {
    std::mt19937 random(53);
    for (int round = 0; round < 400; ++round) {
        size_t letters = round % 10 == 0 ? 2000 + random() % 3000 : random() % 300;
        std::string x;
        std::string y;
        OtherScripts(random, letters, &x, &y);
        switch (random() % 4) {
            case 0:  // one byte of either changed, perhaps to a damaged piece
                if (!y.empty()) {
                    y.replace(random() % y.size(), 1, kPieces[random() % std::size(kPieces)]);
                }
                break;
            case 1:  // a prefix
                y.resize(y.empty() ? 0 : random() % y.size());
                break;
            case 2:
                if (!x.empty()) x[random() % x.size()] = static_cast<char>(0x80 + random() % 64);
                break;
            default:
                break;
        }
        Placed a(x);
        Placed b(y);
        auto shared = static_cast<uint32_t>(UTF8StrLen(a.get()));
        uint32_t limits[] = {0, 1, shared / 2, shared, shared + 1, 5, 64, 4096,
                             static_cast<uint32_t>(random() % (shared + 1))};
        for (bool fold : {false, true}) {
            for (auto [p, q] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
                int32_t whole =
                    fold ? UTF8StrICmp(p->get(), q->get()) : UTF8StrCmp(p->get(), q->get());
                ASSERT_EQ(whole, plain::Compare(p->get(), q->get(), false, 0, fold))
                    << "fold " << fold << " round " << round;
                for (uint32_t n : limits) {
                    int32_t limited = fold ? UTF8StrNICmp(p->get(), q->get(), n)
                                           : UTF8StrNCmp(p->get(), q->get(), n);
                    ASSERT_EQ(limited, plain::Compare(p->get(), q->get(), true, n, fold))
                        << "fold " << fold << " limit " << n << " round " << round;
                }
            }
        }
    }
}

// Runs written alike that end at a pair only the plain code may judge, after the
// number of alike pairs that sends a run to the blocks and far beyond a block.
TEST(FastPaths, AlikeRunsHandOverAtTheFirstOtherPair) {
    struct Case {
        const char* end;
        const char* otherEnd;
        int32_t folded;
    };
    const Case cases[] = {
        {"\xD0\xBB", "\xD0\x9B", 0},       // л Л
        {"\xD0\xBB", "\xD0\xBC", -1},      // л м
        {"\xC4\xB1x", "Ix", 0},             // ı I
        {"\xE2\x84\xAA", "k", 1},           // the Kelvin sign stays itself, above K
        {"\xC3", "\xC3", 1},                // a lone lead byte
        {"\xED\xA0\x80", "\xED\xA0\x80", 0},  // a surrogate: no block takes it, the decoder does
        {"", "\xD0\xBB", 1},                // a proper prefix
        {"\xF8", "\xF8", 1},
    };
    for (size_t run : {size_t{3}, size_t{4}, size_t{5}, size_t{40}, size_t{2100}}) {
        for (const char* letter : {"\xD0\xB4", "\xE4\xB8\xAD"}) {  // д, 中
            std::string alike;
            for (size_t i = 0; i < run; ++i) alike += letter;
            for (const Case& c : cases) {
                Placed a(alike + c.end);
                Placed b(alike + c.otherEnd);
                EXPECT_EQ(UTF8StrICmp(a.get(), b.get()), c.folded) << run << " " << c.otherEnd;
                EXPECT_EQ(UTF8StrICmp(a.get(), b.get()),
                          plain::Compare(a.get(), b.get(), false, 0, true));
                EXPECT_EQ(UTF8StrCmp(a.get(), b.get()),
                          plain::Compare(a.get(), b.get(), false, 0, false));
                auto limit = static_cast<uint32_t>(run);
                EXPECT_EQ(UTF8StrNICmp(a.get(), b.get(), limit), 0) << run;
                EXPECT_EQ(UTF8StrNICmp(a.get(), b.get(), limit + 1),
                          plain::Compare(a.get(), b.get(), true, limit + 1, true));
            }
        }
    }
}

// Needles taken from the haystack (a match exists) or changed a little (most places
// nearly match), in either case, with search ends before, at and past the terminator.
TEST(FastPaths, SearchAgreesWithThePlainProcedure) {
    std::mt19937 random(52);
    for (int round = 0; round < 3000; ++round) {
        bool damaged = round % 3 == 0;
        std::string hay = Text(random, random() % 400, damaged);
        std::string needle;
        size_t from = hay.empty() ? 0 : random() % hay.size();
        switch (random() % 4) {
            case 0:
                needle = hay.substr(from, 1 + random() % 12);
                break;
            case 1:
                needle = Partner(random, hay.substr(from, 1 + random() % 70), damaged);
                break;
            case 2:
                needle = Text(random, 1 + random() % 6, damaged);
                break;
            default:
                needle =
                    hay.substr(from, 2 + random() % 5) + kPieces[random() % std::size(kPieces)];
                break;
        }
        Placed h(hay);
        Placed n(needle);
        const char* ends[] = {h.end(), h.end() + 100, h.get() + hay.size() / 2, h.get()};
        for (const char* end : ends) {
            for (uint32_t ignoreCase : {0u, 1u}) {
                const char* found = UTF8StrStr(n.get(), h.get(), end, ignoreCase);
                const char* expected = plain::StrStr(n.get(), h.get(), end, ignoreCase != 0);
                ASSERT_EQ(found, expected)
                    << "round " << round << " case " << ignoreCase << " end " << (end - h.get())
                    << " needle " << needle << " at " << from;
            }
        }
    }
}

// Matches that only the plain comparison finds: other bytes that decode to the
// needle's characters, case partners outside ASCII, and resynchronisation.
TEST(FastPaths, SearchFindsMatchesThatDifferInTheirBytes) {
    struct Case {
        std::string needle;
        std::string haystack;
        uint32_t ignoreCase;
        long at;  // -1: none
    };
    std::string run(80, '-');
    const Case cases[] = {
        {"Ab",
         run + "\xC1\x81"
               "b",
         0, 80},                                              // overlong A
        {"bA", run + "b\xF0\x80\x81\x81", 0, 80},             // overlong A, 4 bytes
        {"\xEF\xBF\xBD!", run + "\xF4\x90\x80\x80!", 0, 80},  // U+FFFD from above U+10FFFF
        {"is", run + "\xC4\xB1\xC5\xBF", 1, 80},              // ı and ſ
        {"ks",
         run + "\xE2\x84\xAA"
               "s",
         1, -1},  // the Kelvin sign stays
        {"\xC3\xA9"
         "b",
         run + "\xC3\xA9\x80"
               "b",
         0, 80},  // a stray trail resynchronises
        {"\xD0\xBB\xD0\xBB", run + "\xD0\x9B\xD0\xBB", 1, 80},
        {"abcdefghij", run + "abcdefghiJ", 1, 80},
        // A case partner shorter than the needle's first character moves the next one.
        {"\xC5\xBF"
         "ab",
         run + "Sab", 1, 80},
        {"\xC4\xB1\xD0\xBB", run + "i\xD0\xBB", 1, 80},
        {"abcdefghij", run + "abcdefghiJ", 0, -1},
    };
    for (const Case& c : cases) {
        Placed n(c.needle);
        Placed h(c.haystack);
        const char* found = UTF8StrStr(n.get(), h.get(), h.end(), c.ignoreCase);
        EXPECT_EQ(found == nullptr ? -1 : found - h.get(), c.at) << c.needle;
        EXPECT_EQ(found, plain::StrStr(n.get(), h.get(), h.end(), c.ignoreCase != 0));
    }
}

TEST(FastPaths, ColumnsAgreeWithThePlainProcedure) {
    std::mt19937 random(53);
    for (int round = 0; round < 3000; ++round) {
        std::string text = Text(random, random() % 300, round % 3 == 0);
        if (round % 5 == 0 && !text.empty()) text[random() % text.size()] = 0;
        Placed s(text);
        const char* whole = s.get() + text.size();
        const char* ends[] = {nullptr, whole, s.get() + text.size() / 2, s.get()};
        for (const char* end : ends) {
            ASSERT_EQ(UTF8Columns(s.get(), end), plain::Columns(s.get(), end))
                << "round " << round << " end " << (end == nullptr ? -1 : end - s.get());
        }
    }
}

}  // namespace

namespace {

std::string PatternText(std::mt19937& random) {
    static const char* const kTokens[] = {
        "a",        "b",
        "ab",       "abc",
        "A",        "B",
        "x",        "report",
        "REPORT",   "-",
        ".",        ".txt",
        "*",        "?",
        "#?",       "#a",
        "(",        ")",
        "|",        "~",
        "%",        "[a-c]",
        "[ab]",     "\\*",
        "\xC4\xB1", "\xE2\x84\xAA",
        "\xD0\xBB", "\xC3",
        "\x80",     "abcdefghijklmnopqrstuvwxyz0123456789",
    };
    std::string pattern;
    size_t tokens = random() % 8;
    for (size_t i = 0; i < tokens; ++i) pattern += kTokens[random() % std::size(kTokens)];
    return pattern;
}

std::string StringText(std::mt19937& random) {
    static const char* const kPieces[] = {
        "a",
        "b",
        "c",
        "A",
        "B",
        "x",
        "report",
        "Report",
        "-1234",
        ".txt",
        ".TXT",
        "i",
        "I",
        "k",
        "K",
        "\xC4\xB1",
        "\xE2\x84\xAA",
        "\xD0\xBB",
        "\xD0\x9B",
        "\xC3",
        "\x80",
        "abcdefghijklmnopqrstuvwxyz0123456789",
        "ABCDEFGHIJKLMNOPQRSTUVWXYz0123456789",
    };
    std::string text;
    size_t pieces = random() % 10;
    for (size_t i = 0; i < pieces; ++i) text += kPieces[random() % std::size(kPieces)];
    return text;
}

TEST(FastPaths, PatternRunsMatchAsTheirEscapedPairs) {
    std::mt19937 random(54);
    size_t matched = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string pattern = PatternText(random);
        std::string text = StringText(random);
        std::string escaped = EscapedRuns(pattern);
        Placed s(text);
        Placed p(pattern);
        Placed e(escaped);
        for (uint32_t nocase : {0u, 1u}) {
            const char* fast = UTF8MatchPattern(s.get(), p.get(), nocase);
            ASSERT_EQ(fast, UTF8MatchPattern(s.get(), e.get(), nocase))
                << "string " << text << " pattern " << pattern << " as " << escaped << " nocase "
                << nocase;
            matched += fast != nullptr;
        }
    }
    // Both outcomes occur often enough for the comparison to mean something.
    EXPECT_GT(matched, 2000u);
    EXPECT_LT(matched, 38000u);
}

}  // namespace
