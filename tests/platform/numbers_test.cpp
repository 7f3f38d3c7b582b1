// StrToLong: decimal numbers at the start of a text.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"
#include "tests/platform/platform_test_support.h"

namespace {

// read counts every character consumed, leading blanks and the sign included, or is -1 when the
// text is refused.
struct NumberCase {
    const char* text;
    int32_t read;  // characters read, or -1
    int32_t value;
};

// For example, "  -17abc" reads 5 characters (two blanks, the sign, two digits) and stops at a; a
// newline is not a leading blank; values beyond the int32_t range are refused rather than wrapped.
const NumberCase kNumberCases[] = {
    {"42", 2, 42},
    {"0", 1, 0},
    {"007", 3, 7},
    {"  -17abc", 5, -17},
    {"\t+8", 3, 8},
    {"12 34", 2, 12},
    {"2x", 1, 2},
    {"0x1F", 1, 0},
    {"12-3", 2, 12},
    {"2147483647", 10, INT32_MAX},
    {"-2147483648", 11, INT32_MIN},
    {"00000000000000000000099", 23, 99},
    {"2147483648", -1, 0},
    {"-2147483649", -1, 0},
    {"99999999999999999999", -1, 0},
    {"", -1, 0},
    {"   ", -1, 0},
    {"abc", -1, 0},
    {"-", -1, 0},
    {"+ 5", -1, 0},
    {"--5", -1, 0},
    {"\n5", -1, 0},
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.text));
}

class StrToLongCases : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StrToLongCases, ReadOrRefuse) {
    const NumberCase& c = GetParam();
    // A value no row expects, so any write made on refusal shows.
    constexpr int32_t kUntouched = 0x7EADBEEF;
    int32_t value = kUntouched;
    // Clearing the error first means the check below sees only what this call set.
    SetIoErr(0);
    EXPECT_EQ(StrToLong(c.text, &value), c.read) << '"' << c.text << '"';
    if (c.read >= 0) {
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(IoErr(), 0);
    } else {
        EXPECT_EQ(value, kUntouched) << "a refused text must not change the result";
        EXPECT_EQ(IoErr(), ERROR_BAD_NUMBER);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StrToLongCases, ::testing::ValuesIn(kNumberCases),
                         [](const auto& info) {
                             return RowName(info.index, std::string(info.param.text));
                         });

// A null text or a null result pointer is refused with -1.
TEST(StrToLong, NullTextOrResultIsRefused) {
    int32_t value = 0;
    EXPECT_EQ(StrToLong(nullptr, &value), -1);
    EXPECT_EQ(StrToLong("5", nullptr), -1);
}

}  // namespace
