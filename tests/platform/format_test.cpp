// VFPrintf's fields, the C++ FPrintf and Printf, FPuts and PutStr.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "tests/platform/platform_test_support.h"

namespace {

// Formats into a file of its own and reads back what arrived.
class Formatting : public ::testing::Test {
protected:
    // Each call opens out.txt anew with MODE_NEWFILE, so no text from an earlier call remains; the
    // call's return value is passed out only when result is given.
    template <typename Call>
    std::string Written(Call call, int32_t* result = nullptr) {
        std::string path = folder_ / "out.txt";
        BPTR file = Open(path.c_str(), MODE_NEWFILE);
        EXPECT_NE(file, nullptr);
        int32_t written = call(file);
        if (result != nullptr) *result = written;
        EXPECT_EQ(Close(file), DOSTRUE);
        return ReadWholeFile(path);
    }

    TempFolder folder_;
};

// Pointers travel in the same IPTR slots as numbers, so strings are cast into one.
IPTR Str(const char* text) {
    return reinterpret_cast<IPTR>(text);
}

struct FormatCase {
    const char* format;
    std::vector<IPTR> values;
    std::string expected;
};

// Widths count the sign and the space flag: "% 6ld" of 123456 gives 7 characters; a zero pad
// follows the sign ("-0042") and gives way to "-"; %ld, %lu and %lX take the low 32 bits, so
// 0x100000005 prints 5, while %lld prints 4294967301; a null %s prints nothing; unknown fields are
// copied as they stand.
const FormatCase kFormatCases[] = {
    {"% 6ld", {5}, "     5"},
    {"% 6ld", {123456}, " 123456"},
    {"% 6ld", {-42}, "   -42"},
    {"% 3ld", {100}, " 100"},
    {"% 3ld", {5}, "  5"},
    {"%02ld", {5}, "05"},
    {"%02ld", {0}, "00"},
    {"%02ld", {123}, "123"},
    {"%08lX", {0xABCDEF}, "00ABCDEF"},
    {"%08lx", {0xABC}, "00000abc"},
    {"%08lX", {-1}, "FFFFFFFF"},
    {"%lX", {static_cast<IPTR>(0x1234567890LL)}, "34567890"},
    {"%ld", {-1}, "-1"},
    {"%ld", {static_cast<IPTR>(0xFFFFFFFFLL)}, "-1"},
    {"%ld", {static_cast<IPTR>(0x80000000LL)}, "-2147483648"},
    {"%ld", {static_cast<IPTR>(0x100000005LL)}, "5"},
    {"%lu", {-1}, "4294967295"},
    {"%lu", {static_cast<IPTR>(0x100000007LL)}, "7"},
    {"%d %u %x %X", {-3, -3, 255, 255}, "-3 4294967293 ff FF"},
    {"%lld", {static_cast<IPTR>(0x100000005LL)}, "4294967301"},
    {"%+ld %+ld %+ld", {5, -5, 0}, "+5 -5 +0"},
    {"% ld|% ld", {5, -5}, " 5|-5"},
    {"%-4ld|", {7}, "7   |"},
    {"%05ld", {-42}, "-0042"},
    {"%-05ld|", {42}, "42   |"},
    {"%.3ld", {7}, "007"},
    {"%5.3lx|", {10}, "  00a|"},
    {"%-5s|", {Str("ab")}, "ab   |"},
    {"%5s|", {Str("ab")}, "   ab|"},
    {"%.2s|", {Str("abcdef")}, "ab|"},
    {"%-6.3s|", {Str("abcdef")}, "abc   |"},
    {"[%s]", {0}, "[]"},
    {"[%3s]", {0}, "[   ]"},
    {"%c%c", {'O', 'K'}, "OK"},
    {"%3c|%-3lc|", {'A', 'B'}, "  A|B  |"},
    {"100%%", {}, "100%"},
    {"%q %", {}, "%q %"},
    {"no fields\n", {}, "no fields\n"},
    {"%s is %ld years", {Str("Anna"), 31}, "Anna is 31 years"},
    {"% 6ld code points (% 3ld.%02ld%%) in \"%s\" code chart.\n",
     {5, 100, 0, Str("Basic Latin")},
     "     5 code points ( 100.00%) in \"Basic Latin\" code chart.\n"},
    {"  -> U+%04lX, U+%04lX\n", {0x870, 0x89F}, "  -> U+0870, U+089F\n"},
};

// Failure messages name a row by its format string alone.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.format));
}

class FormatFields : public Formatting, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatFields, WriteTheExpectedText) {
    const FormatCase& c = GetParam();
    int32_t result = 0;
    std::string text =
        Written([&](BPTR file) { return VFPrintf(file, c.format, c.values.data()); }, &result);
    EXPECT_EQ(text, c.expected) << "format \"" << c.format << "\"";
    // The return value must equal the number of bytes written.
    EXPECT_EQ(result, static_cast<int32_t>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, FormatFields, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) {
                             return RowName(info.index, std::string(info.param.format));
                         });

TEST_F(Formatting, CountedValuesStopAtTheirEnd) {
    const IPTR values[] = {5};
    // Only one value is counted: the %s and %lX after it get an empty string and 0, not whatever
    // follows in memory.
    EXPECT_EQ(Written([&](BPTR f) { return VFPrintfN(f, "%ld [%s] %lX", values, 1); }), "5 [] 0");
}

enum class Colour { kRed = 2 };

TEST_F(Formatting, TemplateConvertsEachArgumentByItsType) {
    char name[8] = "ovix";
    std::string owned = "std";
    int8_t small = -7;
    uint32_t big = 0xFFFFFFFFu;
    uint64_t wide = 0x100000003ULL;
    std::string text = Written([&](BPTR f) {
        // Each argument is converted by its C++ type: int8_t -7 keeps its sign, uint32_t
        // 0xFFFFFFFF prints as 4294967295 or -1, 0x100000003 keeps its low 32 bits as 3, and the
        // enum, bool and size_t give 2, 1 and 12.
        return FPrintf(f, "%ld %lu %ld %ld %s %s %s %ld %ld %c|%lu", small, big, big, wide, name,
                       owned, "lit", Colour::kRed, true, 'x', static_cast<size_t>(12));
    });
    EXPECT_EQ(text, "-7 4294967295 -1 3 ovix std lit 2 1 x|12");
    // A null for %s prints nothing, and the %ld with no argument prints 0.
    EXPECT_EQ(Written([](BPTR f) { return FPrintf(f, "[%s][%ld]", nullptr); }), "[][0]");
    EXPECT_EQ(Written([](BPTR f) { return FPrintf(f, "plain"); }), "plain");
}

TEST_F(Formatting, PutsWritesTextUnchanged) {
    // FPuts writes the text as it is, without reading % fields; a null text writes nothing.
    EXPECT_EQ(Written([](BPTR f) { return FPuts(f, "50% %s\n"); }), "50% %s\n");
    EXPECT_EQ(Written([](BPTR f) { return FPuts(f, nullptr); }), "");
}

TEST(Output, PrintfAndPutStrGoToStandardOutputInOrder) {
    CapturedStdout captured;
    // Printf returns 4, the length of "a=1;", while PutStr returns 0.
    EXPECT_EQ(Printf("%s=%ld;", "a", 1), 4);
    EXPECT_EQ(PutStr("b;"), 0);
    const IPTR values[] = {0x2A};
    EXPECT_EQ(VFPrintf(Output(), "%02lx\n", values), 3);
    EXPECT_EQ(captured.Text(), "a=1;b;2a\n");
}

TEST(Output, RefusesWhatIsNoFileHandle) {
    const IPTR values[] = {1};
    SetIoErr(0);
    EXPECT_EQ(VFPrintf(nullptr, "%ld", values), -1);
    EXPECT_EQ(IoErr(), ERROR_INVALID_LOCK);
    // A lock on the current directory stands in for any lock, which VFPrintf and FPuts must refuse
    // with -1.
    BPTR lock = Lock(".", SHARED_LOCK);
    ASSERT_NE(lock, nullptr);
    SetIoErr(0);
    EXPECT_EQ(VFPrintf(lock, "%ld", values), -1);
    EXPECT_EQ(IoErr(), ERROR_INVALID_LOCK);
    EXPECT_EQ(FPuts(lock, "x"), -1);
    UnLock(lock);
    // A null format is refused with -1.
    EXPECT_EQ(VFPrintf(Output(), nullptr, values), -1);
}

}  // namespace
