// The C variadic FPrintf and Printf, whose values are all IPTRs.
#define PLATFORM_DOS_C_PRINTF 1

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "tests/platform/platform_test_support.h"

namespace {

TEST(CPrintf, TakesAsManyValuesAsTheFormatHasFields) {
    TempFolder folder;
    std::string path = folder / "c.txt";
    BPTR file = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(file, nullptr);
    // Three fields take the three values; %5% and %% each print one percent sign and take none,
    // and the 18 counted are the characters of -5-x-000000AB % %|.
    EXPECT_EQ(FPrintf(file, "%ld-%s-%08lX %5% %%|", static_cast<IPTR>(-5),
                      reinterpret_cast<IPTR>("x"), static_cast<IPTR>(0xAB)),
              18);
    EXPECT_EQ(FPrintf(file, "none"), 4);
    EXPECT_EQ(Close(file), DOSTRUE);
    EXPECT_EQ(ReadWholeFile(path), "-5-x-000000AB % %|none");

    CapturedStdout captured;
    // Printf counts what it writes to standard output: 7 and the newline make 2.
    EXPECT_EQ(Printf("%lu\n", static_cast<IPTR>(7)), 2);
    EXPECT_EQ(captured.Text(), "7\n");
}

}  // namespace
