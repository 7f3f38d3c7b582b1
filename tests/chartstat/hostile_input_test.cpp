// ChartStat against sources chosen to break it: each run ends with a message and one
// of its exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/hostile_inputs.h"
#include "tests/support/run_program.h"

namespace {

// Path of the program under test, taken from the CHARTSTAT_PATH macro; each test runs it as a
// separate process and checks only its output and exit code.
const std::string kChartStat = CHARTSTAT_PATH;

TEST(ChartStatHostile, AnUnreadableSourceGivesItsErrorNumber) {
    TemporaryDirectory directory;
    std::string file = directory.Write("text", "text");
    // Mode 0 takes every permission bit away, so the run can open the file only if it keeps
    // privileges that override them; the run is asked to have permissions apply.
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    ProgramRun run = RunProgramUnder({.permissionsApply = true}, kChartStat, {file});
    // When the runner cannot set up that condition, the result says nothing about ChartStat, so
    // the test is skipped rather than failed.
    if (run.exitCode == kStartConditionsUnavailable) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(run.output, "Can't access file: \"" + file + "\"\n");
    EXPECT_EQ(run.exitCode, 224);
}

TEST(ChartStatHostile, DecoderStressFileIsReportedAsDamaged) {
    TemporaryDirectory directory;
    ProgramRun run = RunProgram(kChartStat, {directory.Write("stress", UTF8DecoderStress())});
    EXPECT_EQ(run.output, "Error occurred while obtaining character code charts...\n");
    EXPECT_EQ(run.exitCode, 10);
}

TEST(ChartStatHostile, RandomBytesEndWithAMessageAndAnExitCode) {
    TemporaryDirectory directory;
    // Eight fixed seeds keep the random sources the same on every run, and the trace names the
    // seed and size so that a failing source can be made again.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        for (const std::string& bytes : RandomSources(seed)) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << bytes.size() << " bytes");
            ProgramRun run = RunProgram(kChartStat, {directory.Write("random", bytes)});
            EXPECT_FALSE(ShowsACrash(run.output)) << run.output;
            // Only exits 0, 10 and 103 are accepted here; 10 is also the exit the decoder stress
            // test expects along with its message.
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 10 || run.exitCode == 103)
                << run.output;
            // A text whose first byte is zero counts nothing: its report has no line.
            if (run.exitCode != 0) {
                // An empty output is allowed only with exit 0, so every failing run must print its
                // message.
                EXPECT_FALSE(run.output.empty()) << "a failure is told";
            }
        }
    }
}

}  // namespace
