// ReadArgs against templates, from command line strings and from program arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace {

// Items are separated by commas; NAME=ALIAS gives a second keyword. The cases below show /A
// required, /S a switch, /N a number, /K keyword only, /M several values and /F the rest of the
// line.
constexpr const char* kTranscoder =
    "FROM/A,TO/A,LATIN1=LATIN-1/S,UTF8=UTF-8/S,UTF16=UTF-16/S,HTML/S,S=HTMLSPECIAL/S,"
    "K=KEEPLAYOUT/S,TAB/N,L=LINELENGTH/N,SBCS/S,I=INTYPE/K,O=OUTTYPE/K,R=REPCHAR/K,VERBOSE/S";

// Element indices of the kTranscoder items in template order, from FROM at 0 to VERBOSE at 14.
enum Slot {
    FROM,
    TO,
    LATIN1,
    UTF8,
    UTF16,
    HTML,
    HTMLSPECIAL,
    KEEPLAYOUT,
    TAB,
    LINELENGTH,
    SBCS,
    INTYPE,
    OUTTYPE,
    REPCHAR,
    VERBOSE
};

// One more than the 15 template items, so slot 15 is never named by any template and must keep its
// default in every case.
constexpr size_t kSlots = 16;

// What the parser put into an element: each test names only the elements it expects
// written; all others must keep the caller's default.
struct Expect {
    // Text and number elements hold pointers to a string or an int32_t; a switch holds DOSTRUE
    // itself; a list holds a null-terminated array of pointers.
    enum Kind { kText, kNumber, kSwitch, kTexts, kNumbers };
    explicit Expect(Kind k) : kind(k) {}
    Kind kind;
    std::string text;
    int32_t number = 0;
    std::vector<std::string> texts;
    std::vector<int32_t> numbers;
};

// Builders for the expectation of one element, used in the case table.
Expect Text(std::string text) {
    Expect e{Expect::kText};
    e.text = std::move(text);
    return e;
}
Expect Number(int32_t number) {
    Expect e{Expect::kNumber};
    e.number = number;
    return e;
}
Expect Switch() {
    return Expect{Expect::kSwitch};
}
Expect Texts(std::vector<std::string> texts) {
    Expect e{Expect::kTexts};
    e.texts = std::move(texts);
    return e;
}
Expect Numbers(std::vector<int32_t> numbers) {
    Expect e{Expect::kNumbers};
    e.numbers = std::move(numbers);
    return e;
}

// A distinct nonzero value per slot, so a write into any element, even of a null pointer, shows.
IPTR Default(size_t slot) {
    return static_cast<IPTR>(0x5EED0000 + slot);
}

struct ArgsCase {
    const char* name;
    const char* templ;
    const char* line;
    int32_t error;  // 0: success
    std::vector<std::pair<size_t, Expect>> expected;
};

// For each of the kSlots elements, the last expectation that names it applies; an element named by
// none must still hold its default.
void CheckArray(const IPTR* array, const std::vector<std::pair<size_t, Expect>>& expected) {
    for (size_t slot = 0; slot < kSlots; ++slot) {
        const Expect* want = nullptr;
        for (const auto& [index, expect] : expected) {
            if (index == slot) want = &expect;
        }
        SCOPED_TRACE("slot " + std::to_string(slot));
        if (want == nullptr) {
            EXPECT_EQ(array[slot], Default(slot)) << "written although not given";
            continue;
        }
        switch (want->kind) {
            case Expect::kText:
                // Checked before the element is dereferenced as a pointer.
                ASSERT_NE(array[slot], 0);
                EXPECT_STREQ(reinterpret_cast<const char*>(array[slot]), want->text.c_str());
                break;
            case Expect::kNumber:
                ASSERT_NE(array[slot], 0);
                EXPECT_EQ(*reinterpret_cast<const int32_t*>(array[slot]), want->number);
                break;
            case Expect::kSwitch:
                EXPECT_EQ(array[slot], DOSTRUE);
                break;
            case Expect::kTexts: {
                auto* list = reinterpret_cast<const IPTR*>(array[slot]);
                ASSERT_NE(list, nullptr);
                size_t n = 0;
                // The list ends at a null entry; ASSERT_LT stops before reading past the expected
                // count when the list runs long.
                for (; list[n] != 0; ++n) {
                    ASSERT_LT(n, want->texts.size());
                    EXPECT_STREQ(reinterpret_cast<const char*>(list[n]), want->texts[n].c_str());
                }
                EXPECT_EQ(n, want->texts.size());
                break;
            }
            case Expect::kNumbers: {
                auto* list = reinterpret_cast<const IPTR*>(array[slot]);
                ASSERT_NE(list, nullptr);
                size_t n = 0;
                for (; list[n] != 0; ++n) {
                    ASSERT_LT(n, want->numbers.size());
                    EXPECT_EQ(*reinterpret_cast<const int32_t*>(list[n]), want->numbers[n]);
                }
                EXPECT_EQ(n, want->numbers.size());
                break;
            }
        }
    }
}

void PrintTo(const ArgsCase& c, std::ostream* out) {
    *out << c.line;
}

class ReadArgsLine : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ReadArgsLine, FillsOrRefuses) {
    const ArgsCase& c = GetParam();
    IPTR array[kSlots];
    for (size_t i = 0; i < kSlots; ++i) array[i] = Default(i);
    struct RDArgs args = {};
    // Giving a source buffer makes ReadArgs parse this line instead of the program arguments.
    args.RDA_Source.CS_Buffer = c.line;
    args.RDA_Source.CS_Length = static_cast<int32_t>(std::strlen(c.line));
    SetIoErr(0);
    struct RDArgs* result = ReadArgs(c.templ, array, &args);
    // A refused line leaves nothing behind: a null result, the error in IoErr, no storage list,
    // and every element at its default.
    if (c.error != 0) {
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(IoErr(), c.error);
        EXPECT_EQ(args.RDA_DAList, nullptr);
        CheckArray(array, {});
        return;
    }
    ASSERT_EQ(result, &args) << "IoErr " << IoErr();
    CheckArray(array, c.expected);
    // FreeArgs releases the storage the values point into and clears RDA_DAList.
    FreeArgs(&args);
    EXPECT_EQ(args.RDA_DAList, nullptr);
}

// In PositionalFillsWhatKeywordsLeft, FROM is taken by keyword, so out goes to TO, the first
// positional item still unfilled. In MultipleKeywordAndPositional, the keyword value y comes
// before the positional x and z. In QuoteEscapes, a star followed by a quote gives a quote, *N a
// newline, *E an escape and ** a star. In PositionalWordForNumber, c falls to TAB and fails as a
// number. A switch may be given twice, but a keyword with a value may not.
const ArgsCase kCases[] = {
    {"Positional",
     kTranscoder,
     "in.txt out.txt",
     0,
     {{FROM, Text("in.txt")}, {TO, Text("out.txt")}}},
    {"KeywordsCaseInsensitive",
     kTranscoder,
     "to out.txt From in.txt",
     0,
     {{FROM, Text("in.txt")}, {TO, Text("out.txt")}}},
    {"KeywordEqualsValue",
     kTranscoder,
     "FROM=in TO=out",
     0,
     {{FROM, Text("in")}, {TO, Text("out")}}},
    {"PositionalFillsWhatKeywordsLeft",
     kTranscoder,
     "out FROM in",
     0,
     {{FROM, Text("in")}, {TO, Text("out")}}},
    {"NumbersArePositionalToo",
     kTranscoder,
     "a b 8 72",
     0,
     {{FROM, Text("a")}, {TO, Text("b")}, {TAB, Number(8)}, {LINELENGTH, Number(72)}}},
    {"ShortAliases",
     kTranscoder,
     "a b latin-1 s k",
     0,
     {{FROM, Text("a")},
      {TO, Text("b")},
      {LATIN1, Switch()},
      {HTMLSPECIAL, Switch()},
      {KEEPLAYOUT, Switch()}}},
    {"LongAliases",
     kTranscoder,
     "a b HtmlSpecial KEEPLAYOUT utf-16 UTF8 latin1",
     0,
     {{FROM, Text("a")},
      {TO, Text("b")},
      {HTMLSPECIAL, Switch()},
      {KEEPLAYOUT, Switch()},
      {UTF16, Switch()},
      {UTF8, Switch()},
      {LATIN1, Switch()}}},
    {"SwitchesBetweenPositionals",
     kTranscoder,
     "HTML a VERBOSE b SBCS",
     0,
     {{FROM, Text("a")}, {TO, Text("b")}, {HTML, Switch()}, {VERBOSE, Switch()}, {SBCS, Switch()}}},
    {"NumbersBothForms",
     kTranscoder,
     "a b TAB=8 L 72",
     0,
     {{FROM, Text("a")}, {TO, Text("b")}, {TAB, Number(8)}, {LINELENGTH, Number(72)}}},
    {"NegativeAndExtremeNumbers",
     kTranscoder,
     "a b tab -2147483648 linelength=+2147483647",
     0,
     {{FROM, Text("a")},
      {TO, Text("b")},
      {TAB, Number(INT32_MIN)},
      {LINELENGTH, Number(INT32_MAX)}}},
    {"KeyedTextsBothForms",
     kTranscoder,
     "a b I ISO-8859-2 OUTTYPE=iso-8859-15 r=?",
     0,
     {{FROM, Text("a")},
      {TO, Text("b")},
      {INTYPE, Text("ISO-8859-2")},
      {OUTTYPE, Text("iso-8859-15")},
      {REPCHAR, Text("?")}}},
    {"KeywordValueIsTakenVerbatim",
     kTranscoder,
     "FROM HTML TO=VERBOSE",
     0,
     {{FROM, Text("HTML")}, {TO, Text("VERBOSE")}}},
    {"ValueWithEqualsSign", kTranscoder, "a=b c=d", 0, {{FROM, Text("a=b")}, {TO, Text("c=d")}}},
    {"QuotedBlanks",
     kTranscoder,
     "\"my file.txt\"  \"out file\"",
     0,
     {{FROM, Text("my file.txt")}, {TO, Text("out file")}}},
    {"QuotedKeywordNameIsAValue",
     kTranscoder,
     "\"TO\" \"html\"",
     0,
     {{FROM, Text("TO")}, {TO, Text("html")}}},
    {"KeywordWithQuotedValue",
     kTranscoder,
     "FROM=\"in file\" TO \"out file\"",
     0,
     {{FROM, Text("in file")}, {TO, Text("out file")}}},
    {"QuotedEmptyValue", kTranscoder, "FROM=\"\" \"\"", 0, {{FROM, Text("")}, {TO, Text("")}}},
    {"QuoteEscapes",
     "A,B,C",
     "\"a*\"b\" \"c\"\"d\" \"*N*E**x\"",
     0,
     {{0, Text("a\"b")}, {1, Text("c\"d")}, {2, Text("\n\x1B*x")}}},
    {"BlanksAndTabsAround", kTranscoder, " \t a\t\tb \r", 0, {{FROM, Text("a")}, {TO, Text("b")}}},
    {"LineEndsTheLine", kTranscoder, "a b\nHTML", 0, {{FROM, Text("a")}, {TO, Text("b")}}},
    {"OptionalPositional", "NAME/K,FILE,N/N", "x", 0, {{1, Text("x")}}},
    {"NothingGivenNothingWritten", "FILE,SW/S,N/N", "", 0, {}},
    {"MultipleBeforeRequired",
     "FILES/M,TO/A",
     "a b c dest",
     0,
     {{0, Texts({"a", "b", "c"})}, {1, Text("dest")}}},
    {"MultipleKeywordAndPositional",
     "FILES/M,ALL/S",
     "x FILES y ALL z",
     0,
     {{0, Texts({"y", "x", "z"})}, {1, Switch()}}},
    {"MultipleNumbers", "N/M/N", "1 -2 30", 0, {{0, Numbers({1, -2, 30})}}},
    {"RestOfLinePositional",
     "CMD/A,TEXT/F",
     "run  hello  \"world\" CMD x  ",
     0,
     {{0, Text("run")}, {1, Text("hello  \"world\" CMD x")}}},
    {"RestOfLineKeyword", "X/S,TEXT/F", "X TEXT=a b  c", 0, {{0, Switch()}, {1, Text("a b  c")}}},
    {"RestOfLineAfterKeyword", "TEXT/F/K,X/S", "TEXT X y", 0, {{0, Text("X y")}}},
    {"SwitchTwice",
     kTranscoder,
     "a b html HTML",
     0,
     {{FROM, Text("a")}, {TO, Text("b")}, {HTML, Switch()}}},

    {"RequiredMissing", kTranscoder, "in.txt", ERROR_REQUIRED_ARG_MISSING, {}},
    {"EmptyLineRequired", kTranscoder, "", ERROR_REQUIRED_ARG_MISSING, {}},
    {"OnlySwitches", kTranscoder, "HTML VERBOSE", ERROR_REQUIRED_ARG_MISSING, {}},
    {"RequiredMultipleEmpty", "FILES/M/A", "", ERROR_REQUIRED_ARG_MISSING, {}},
    {"NotANumber", kTranscoder, "a b TAB=x", ERROR_BAD_NUMBER, {}},
    {"NumberWithTail", kTranscoder, "a b TAB 8x", ERROR_BAD_NUMBER, {}},
    {"NumberTooLarge", kTranscoder, "a b L=2147483648", ERROR_BAD_NUMBER, {}},
    {"EmptyNumber", kTranscoder, "a b TAB=\"\"", ERROR_BAD_NUMBER, {}},
    {"TooManyPositionals", kTranscoder, "a b 1 2 3", ERROR_TOO_MANY_ARGS, {}},
    {"PositionalWordForNumber", kTranscoder, "a b c", ERROR_BAD_NUMBER, {}},
    {"KeyOnlyItemNotPositional", "NAME/K/A", "x", ERROR_TOO_MANY_ARGS, {}},
    {"KeywordTwice", kTranscoder, "a b TAB 4 TAB 8", ERROR_TOO_MANY_ARGS, {}},
    {"SwitchWithValue", kTranscoder, "a b HTML=yes", ERROR_TOO_MANY_ARGS, {}},
    {"KeywordAtEnd", kTranscoder, "a b INTYPE", ERROR_KEY_NEEDS_ARG, {}},
    {"NumberKeywordAtEnd", kTranscoder, "a b TAB", ERROR_KEY_NEEDS_ARG, {}},
    {"KeywordEqualsNothing", kTranscoder, "a b I=", ERROR_KEY_NEEDS_ARG, {}},
    {"UnmatchedQuote", kTranscoder, "a \"b", ERROR_UNMATCHED_QUOTES, {}},
    {"EscapedQuoteLeavesItOpen", kTranscoder, "a \"b*\"", ERROR_UNMATCHED_QUOTES, {}},
    {"UnmatchedQuotedValue", kTranscoder, "a TO=\"b c", ERROR_UNMATCHED_QUOTES, {}},

    {"TemplateEmptyItem", "A,,B", "x", ERROR_BAD_TEMPLATE, {}},
    {"TemplateUnknownModifier", "A/X", "x", ERROR_BAD_TEMPLATE, {}},
    {"TemplateEmptyModifier", "A/", "x", ERROR_BAD_TEMPLATE, {}},
    {"TemplateLongModifier", "A/AK", "x", ERROR_BAD_TEMPLATE, {}},
    {"TemplateSwitchNumber", "A/S/N", "x", ERROR_BAD_TEMPLATE, {}},
    {"TemplateRequiredSwitch", "A/S/A", "A", ERROR_BAD_TEMPLATE, {}},
    {"TemplateEmptyAlias", "A=/S", "A", ERROR_BAD_TEMPLATE, {}},
    {"TemplateDuplicateName", "A,B=a", "x", ERROR_BAD_TEMPLATE, {}},
    {"TemplateTwoMultiples", "A/M,B/M", "x", ERROR_BAD_TEMPLATE, {}},
    {"TemplateBlankInName", "A B", "x", ERROR_BAD_TEMPLATE, {}},
};

// Each instance is named after its case; the names are letters only and unique.
INSTANTIATE_TEST_SUITE_P(Cases, ReadArgsLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no source record, ReadArgs reads the program arguments, each taken whole: "my file.txt"
// stays one value, and "TO=out put.txt" is a keyword with the value "out put.txt".
TEST(ReadArgs, TakesProgramArgumentsWithoutSplittingThem) {
    char program[] = "bin/Transcoder";
    char from[] = "my file.txt";
    char to[] = "TO=out put.txt";
    char html[] = "html";
    char tab[] = "TAB=8";
    char quoted[] = "\"I\"";
    char* argv[] = {program, from, to, html, tab, quoted, nullptr};
    // argc 5 counts the program name, so the items read are from, to, html and tab.
    SetProgramArguments(5, argv);  // the quoted one lies beyond argc
    EXPECT_STREQ(GetProgramName(), "bin/Transcoder");

    IPTR array[kSlots];
    for (size_t i = 0; i < kSlots; ++i) array[i] = Default(i);
    struct RDArgs* args = ReadArgs(kTranscoder, array, nullptr);
    ASSERT_NE(args, nullptr) << "IoErr " << IoErr();
    CheckArray(array, {{FROM, Text("my file.txt")},
                       {TO, Text("out put.txt")},
                       {HTML, Switch()},
                       {TAB, Number(8)}});
    // With a null record, ReadArgs makes its own, and FreeArgs is what releases it.
    FreeArgs(args);  // frees the record ReadArgs made; the leak checker watches

    // Only the program name is left, so FROM and TO are missing.
    SetProgramArguments(1, argv);
    SetIoErr(0);
    EXPECT_EQ(ReadArgs(kTranscoder, array, nullptr), nullptr);
    EXPECT_EQ(IoErr(), ERROR_REQUIRED_ARG_MISSING);
    // With no arguments at all, the program name is the empty string.
    SetProgramArguments(0, nullptr);
    EXPECT_STREQ(GetProgramName(), "");
}

TEST(ReadArgs, CallerRecordIsReusedAndAdvanced) {
    const char line[] = "first\nsecond third\n";
    struct RDArgs args = {};
    args.RDA_Source.CS_Buffer = line;
    args.RDA_Source.CS_Length = static_cast<int32_t>(std::strlen(line));
    IPTR array[2] = {0, 0};

    ASSERT_EQ(ReadArgs("A/A,B", array, &args), &args);
    EXPECT_STREQ(reinterpret_cast<const char*>(array[0]), "first");
    // B was not given on this line, so the caller's 0 stays.
    EXPECT_EQ(array[1], 0);
    // CS_CurChr has moved past "first" and its newline: 5 + 1 = 6.
    EXPECT_EQ(args.RDA_Source.CS_CurChr, 6);

    // The second line: the values of the first are released by this parse.
    ASSERT_EQ(ReadArgs("A/A,B", array, &args), &args);
    EXPECT_STREQ(reinterpret_cast<const char*>(array[0]), "second");
    EXPECT_STREQ(reinterpret_cast<const char*>(array[1]), "third");
    // The second parse stops at the end of the buffer, 19 characters.
    EXPECT_EQ(args.RDA_Source.CS_CurChr, static_cast<int32_t>(std::strlen(line)));

    // Nothing left: the failure keeps the last values and their storage.
    EXPECT_EQ(ReadArgs("A/A,B", array, &args), nullptr);
    // The failed parse does not release the last values, so array[0] still points at valid text.
    EXPECT_EQ(IoErr(), ERROR_REQUIRED_ARG_MISSING);
    EXPECT_STREQ(reinterpret_cast<const char*>(array[0]), "second");
    FreeArgs(&args);
    EXPECT_EQ(args.RDA_DAList, nullptr);
    // A second FreeArgs, and FreeArgs of null, must do nothing.
    FreeArgs(&args);  // nothing left to free
    FreeArgs(nullptr);
}

TEST(ReadArgs, NullTemplateOrArrayIsRefused) {
    struct RDArgs args = {};
    args.RDA_Source.CS_Buffer = "x";
    args.RDA_Source.CS_Length = 1;
    IPTR array[1] = {0};
    // A null template and a null array are both refused with ERROR_BAD_TEMPLATE.
    EXPECT_EQ(ReadArgs(nullptr, array, &args), nullptr);
    EXPECT_EQ(IoErr(), ERROR_BAD_TEMPLATE);
    EXPECT_EQ(ReadArgs("A", nullptr, &args), nullptr);
    EXPECT_EQ(IoErr(), ERROR_BAD_TEMPLATE);
}

}  // namespace
