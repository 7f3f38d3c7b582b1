// Break signals from Ctrl-C, and Delay.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "platform/dos/dos.h"

namespace {

// Every break signal the tests use; SetUp and TearDown check all of them at once.
constexpr uint32_t kAllBreaks =
    SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F;

class Signals : public ::testing::Test {
protected:
    // Checking a signal clears it, so SetUp starts each test with no break pending and TearDown
    // leaves none behind for the next test.
    void SetUp() override { CheckSignal(kAllBreaks); }
    void TearDown() override { CheckSignal(kAllBreaks); }
};

TEST_F(Signals, InterruptSetsCtrlCUntilChecked) {
    EXPECT_EQ(CheckSignal(SIGBREAKF_CTRL_C), 0u);
    // The interrupt is expected to set only the Ctrl-C signal, which stays pending until a check
    // that includes it in its mask.
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_EQ(CheckSignal(SIGBREAKF_CTRL_D), 0u) << "only the signals of the mask";
    EXPECT_EQ(CheckSignal(kAllBreaks), SIGBREAKF_CTRL_C);
    EXPECT_EQ(CheckSignal(SIGBREAKF_CTRL_C), 0u) << "checking clears it";
}

TEST_F(Signals, SetSignalSetsAndClearsWithinTheMask) {
    // SetSignal(new, mask) answers the signals held before the call and changes only those bits of
    // the mask: here D is set and E is cleared.
    EXPECT_EQ(SetSignal(SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_E, SIGBREAKF_CTRL_D), 0u);
    // An empty mask changes nothing, so this only reads the current signals.
    EXPECT_EQ(SetSignal(0, 0), SIGBREAKF_CTRL_D);
    // Clearing D still answers D, the state before the call.
    EXPECT_EQ(SetSignal(0, SIGBREAKF_CTRL_D), SIGBREAKF_CTRL_D);
    EXPECT_EQ(CheckSignal(kAllBreaks), 0u);
}

TEST_F(Signals, SecondInterruptBeforeACheckEndsTheProgram) {
    // The child process is expected to die of SIGINT at the second raise; if it does not, _Exit(0)
    // ends it normally and the expectation fails.
    EXPECT_EXIT(
        {
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST(Delay, WaitsFiftiethsOfASecond) {
    auto start = std::chrono::steady_clock::now();
    // Delay counts fiftieths of a second, so 5 is expected to wait at least 100 ms.
    Delay(5);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::seconds(5));

    start = std::chrono::steady_clock::now();
    // Zero and negative counts are expected to return without waiting.
    Delay(0);
    Delay(-10);
    // Far below what a misread count would wait, with room for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
}

}  // namespace
