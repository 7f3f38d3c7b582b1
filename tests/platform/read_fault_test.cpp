// A read made to fail after a number of bytes (FailReadAfter): which reads fail, what the
// failing one leaves behind, and that reads from every file count against one budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform/platform_test_support.h"

namespace {

constexpr int32_t kRewind = -1;

// One step over a ten-byte file: a read of `ask` bytes and what Read answers, or a
// rewind to the first byte (ask kRewind).
struct Step {
    int32_t ask;
    int32_t gives;
};

struct BudgetCase {
    const char* label;
    int64_t budget;
    std::vector<Step> steps;
};

void PrintTo(const BudgetCase& c, std::ostream* out) {
    *out << c.label;
}

const char kTenBytes[] = "0123456789";

class ReadBudget : public ::testing::TestWithParam<BudgetCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        WriteWholeFile(folder_ / "ten", kTenBytes);
    }
    // A test that stops early must not leave a failing read to the tests after it.
    void TearDown() override { FailReadAfter(-1); }

    TempFolder folder_;
};

TEST_P(ReadBudget, ReadsFailOnceTheBudgetIsSpent) {
    const BudgetCase& c = GetParam();
    BPTR file = Open((folder_ / "ten").c_str(), MODE_OLDFILE);
    ASSERT_NE(file, nullptr);
    FailReadAfter(c.budget);
    int64_t position = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const Step& step = c.steps[i];
        if (step.ask == kRewind) {
            ASSERT_EQ(ChangeFilePosition(file, 0, OFFSET_BEGINNING), DOSTRUE);
            position = 0;
            continue;
        }
        char buffer[16] = {};
        SetIoErr(0);
        const int32_t got = Read(file, buffer, step.ask);
        EXPECT_EQ(got, step.gives);
        if (got < 0) {
            EXPECT_EQ(IoErr(), ERROR_SEEK_ERROR);
            continue;
        }
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)),
                  std::string(kTenBytes + position, static_cast<size_t>(got)));
        position += got;
    }
    FailReadAfter(-1);
    EXPECT_EQ(Close(file), DOSTRUE);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadBudget,
    ::testing::Values(
        BudgetCase{"NoFault", -1, {{4, 4}, {4, 4}, {4, 2}, {4, 0}}},
        BudgetCase{"FirstReadFails", 0, {{4, -1}, {1, -1}}},
        BudgetCase{"TheReadThatCrossesFailsAndSoDoLaterOnes", 6, {{4, 4}, {4, -1}, {1, -1}}},
        BudgetCase{"AReadThatEndsOnTheCountSucceeds", 8, {{4, 4}, {4, 4}, {1, -1}}},
        // Past the count even a read that would find the end fails: the disk is gone.
        BudgetCase{"EvenAtTheEndOfTheFile", 10, {{8, 8}, {2, 2}, {4, -1}}},
        // What the end of the file did not give stays in the budget.
        BudgetCase{"BytesTheEndDidNotGiveStillCount", 13,
                   {{8, 8}, {8, 2}, {kRewind, 0}, {3, 3}, {1, -1}}},
        BudgetCase{"ANullReadCostsNothing", 2, {{0, 0}, {2, 2}, {0, 0}, {1, -1}}}),
    [](const auto& info) { return RowName(info.index, info.param.label); });

TEST(FailReadAfter, TheFailingReadTakesTheBytesBeforeTheCount) {
    TempFolder folder;
    WriteWholeFile(folder / "ten", kTenBytes);
    BPTR file = Open((folder / "ten").c_str(), MODE_OLDFILE);
    ASSERT_NE(file, nullptr);
    FailReadAfter(6);
    char buffer[8] = {};
    EXPECT_EQ(Read(file, buffer, 4), 4);
    EXPECT_EQ(Read(file, buffer, 4), -1);
    FailReadAfter(-1);
    // The failed read took "45" as a disk that fails part way through a read does.
    EXPECT_EQ(Read(file, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(Close(file), DOSTRUE);
}

TEST(FailReadAfter, EveryFileCountsAgainstTheOneBudget) {
    TempFolder folder;
    WriteWholeFile(folder / "a", "abcd");
    BPTR first = Open((folder / "a").c_str(), MODE_OLDFILE);
    BPTR scratch = OpenTemporary();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(scratch, nullptr);
    ASSERT_EQ(Write(scratch, "wxyz", 4), 4);
    ASSERT_EQ(ChangeFilePosition(scratch, 0, OFFSET_BEGINNING), DOSTRUE);
    FailReadAfter(6);
    char buffer[4];
    EXPECT_EQ(Read(first, buffer, 4), 4);
    EXPECT_EQ(Read(scratch, buffer, 2), 2);
    EXPECT_EQ(Read(scratch, buffer, 1), -1);
    EXPECT_EQ(Read(first, buffer, 1), -1) << "the end of the other file is no way around";
    FailReadAfter(-1);
    EXPECT_EQ(Read(scratch, buffer, 2), 2);
    EXPECT_EQ(Close(first), DOSTRUE);
    EXPECT_EQ(Close(scratch), DOSTRUE);
}

}  // namespace
