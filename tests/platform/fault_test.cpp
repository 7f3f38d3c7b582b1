// Fault texts, and PrintFault on standard output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform/platform_test_support.h"

namespace {

// One row: a code, a header printed in front of its text (null for none), and the whole line Fault
// should make.
struct FaultCase {
    int32_t code;
    const char* header;
    const char* expected;
};

// Headers are printed verbatim: a program's header carries its own separator, as the
// Transcoder's "INTYPE / OUTTYPE: " does.
const FaultCase kFaultCases[] = {
    {ERROR_NO_FREE_STORE, nullptr, "not enough memory"},
    {ERROR_BAD_TEMPLATE, "INTYPE / OUTTYPE: ", "INTYPE / OUTTYPE: bad template"},
    {ERROR_BAD_NUMBER, nullptr, "bad number"},
    {ERROR_REQUIRED_ARG_MISSING, nullptr, "required argument missing"},
    {ERROR_TOO_MANY_ARGS, nullptr, "wrong number of arguments"},
    {ERROR_FILE_NOT_OBJECT, nullptr, "file is not an object"},
    {ERROR_INVALID_RESIDENT_LIBRARY, nullptr, "invalid resident library"},
    {ERROR_OBJECT_NOT_FOUND, "Can't open - ", "Can't open - object not found"},
    {ERROR_OBJECT_WRONG_TYPE, nullptr, "object is of wrong type"},
    {ERROR_BREAK, nullptr, "***Break"},
    {9999, nullptr, "Error code 9999"},
    {-3, "x", "xError code -3"},
    {INT32_MIN, nullptr, "Error code -2147483648"},
    {ERROR_SEEK_ERROR, "", "seek error"},
};

// A row prints as its code alone.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::to_string(c.code));
}

class FaultTexts : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTexts, FaultAndPrintFaultAgree) {
    const FaultCase& c = GetParam();
    char buffer[128];
    // Fault returns the length it wrote, without the terminating zero, so it matches the expected
    // text's size.
    int32_t length = Fault(c.code, c.header, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(length, static_cast<int32_t>(std::string(c.expected).size()));

    // IoErr is cleared first, so finding the row's code afterwards shows PrintFault set it; no row
    // has code 0.
    SetIoErr(0);
    CapturedStdout captured;
    // PrintFault prints the same line Fault makes, then a newline, on standard output.
    EXPECT_EQ(PrintFault(c.code, c.header), DOSTRUE);
    EXPECT_EQ(captured.Text(), std::string(c.expected) + "\n");
    EXPECT_EQ(IoErr(), c.code);
}

INSTANTIATE_TEST_SUITE_P(Table, FaultTexts, ::testing::ValuesIn(kFaultCases), [](const auto& info) {
    // Test names come from the row's index and its code, as RowName makes them.
    return RowName(info.index, std::to_string(info.param.code));
});

// Each named code must have a text of its own: none may begin with "Error code", which unknown
// codes such as 9999 get, and no two may be equal.
TEST(Fault, EveryNamedCodeHasItsOwnText) {
    const int32_t codes[] = {ERROR_NO_FREE_STORE,
                             ERROR_BAD_TEMPLATE,
                             ERROR_BAD_NUMBER,
                             ERROR_REQUIRED_ARG_MISSING,
                             ERROR_KEY_NEEDS_ARG,
                             ERROR_TOO_MANY_ARGS,
                             ERROR_UNMATCHED_QUOTES,
                             ERROR_LINE_TOO_LONG,
                             ERROR_FILE_NOT_OBJECT,
                             ERROR_INVALID_RESIDENT_LIBRARY,
                             ERROR_OBJECT_IN_USE,
                             ERROR_OBJECT_EXISTS,
                             ERROR_OBJECT_NOT_FOUND,
                             ERROR_OBJECT_TOO_LARGE,
                             ERROR_ACTION_NOT_KNOWN,
                             ERROR_INVALID_COMPONENT_NAME,
                             ERROR_INVALID_LOCK,
                             ERROR_OBJECT_WRONG_TYPE,
                             ERROR_DISK_WRITE_PROTECTED,
                             ERROR_RENAME_ACROSS_DEVICES,
                             ERROR_DIRECTORY_NOT_EMPTY,
                             ERROR_TOO_MANY_LEVELS,
                             ERROR_DEVICE_NOT_MOUNTED,
                             ERROR_SEEK_ERROR,
                             ERROR_DISK_FULL,
                             ERROR_WRITE_PROTECTED,
                             ERROR_READ_PROTECTED,
                             ERROR_NOT_IMPLEMENTED,
                             ERROR_BREAK};
    std::vector<std::string> seen;
    for (int32_t code : codes) {
        char buffer[80];
        Fault(code, nullptr, buffer, sizeof buffer);
        // rfind from position 0 can only match at the start, so this checks the text does not
        // begin with that prefix.
        EXPECT_NE(std::string(buffer).rfind("Error code", 0), 0u) << code;
        // Each text is compared with every one seen before it.
        for (const std::string& other : seen) EXPECT_NE(other, buffer) << code;
        seen.emplace_back(buffer);
    }
}

// A header longer than any line buffer kept at hand is neither cut nor lost.
TEST(PrintFault, LongHeaderIsPrintedWhole) {
    for (size_t size : {100u, 221u, 222u, 223u, 4096u, 100000u}) {
        std::string header(size, 'h');
        // The header ends in its own separator, a space, since headers are printed verbatim.
        header.back() = ' ';
        CapturedStdout captured;
        EXPECT_EQ(PrintFault(ERROR_DISK_FULL, header.c_str()), DOSTRUE) << size;
        EXPECT_EQ(captured.Text(), header + "disk is full\n") << size;
    }
}

TEST(Fault, CutsToTheBuffer) {
    char buffer[8] = "xxxxxxx";
    // Fault keeps the last byte for the terminator: an 8-byte buffer takes 7 characters, the 6 of
    // the header and one of the text.
    EXPECT_EQ(Fault(ERROR_OBJECT_NOT_FOUND, "Head: ", buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Head: o");
    char cut[16] = "xxxxxxxxxxxxxxx";
    // The length given, 9, not the array's 16, bounds the write, so the header itself is cut to 8
    // characters.
    EXPECT_EQ(Fault(ERROR_OBJECT_NOT_FOUND, "A long header: ", cut, 9), 8);
    EXPECT_STREQ(cut, "A long h");
    char one[1] = {'x'};
    // A 1-byte buffer has room for the terminator alone; with a null buffer Fault writes nothing
    // and returns 0.
    EXPECT_EQ(Fault(ERROR_BREAK, nullptr, one, 1), 0);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(Fault(ERROR_BREAK, nullptr, nullptr, 10), 0);
}

TEST(Fault, CodeZeroSaysNothing) {
    char buffer[16] = "xxx";
    // Code 0 makes an empty text; PrintFault then prints nothing at all and returns DOSFALSE.
    EXPECT_EQ(Fault(0, "Header", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    CapturedStdout captured;
    EXPECT_EQ(PrintFault(0, "Header"), DOSFALSE);
    EXPECT_EQ(captured.Text(), "");
}

TEST(IoErr, SetIoErrGivesThePreviousCode) {
    SetIoErr(ERROR_BREAK);
    // SetIoErr returns the code it replaces, here the ERROR_BREAK set just before.
    EXPECT_EQ(SetIoErr(ERROR_DISK_FULL), ERROR_BREAK);
    EXPECT_EQ(IoErr(), ERROR_DISK_FULL);
    SetIoErr(0);
}

}  // namespace
