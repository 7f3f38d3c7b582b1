// ChartStat over a source read in chunks against the run over the whole text: the same
// report, messages and exit code for every kind of source, however small the chunks, and
// standard input spooled without a trace. OVIX_STREAM_CHUNK makes a build with test hooks
// read every source in chunks of that many bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/random_sources.h"
#include "tests/support/run_program.h"

namespace {

const std::string kChartStat = CHARTSTAT_PATH;

TEST(StreamingChartStat, ChunkedRunsMatchTheWholeTextRun) {
    TemporaryDirectory directory;
    std::mt19937 random(61);
    for (int round = 0; round < 4; ++round) {
        for (int kind = 0; kind < random_sources::kKinds; ++kind) {
            for (bool damage : {false, true}) {
                const std::string source = random_sources::RandomSource(
                    random, static_cast<random_sources::Kind>(kind), 30 + random() % 50, damage);
                const std::string src = directory.Write("src", source);
                SCOPED_TRACE(testing::PrintToString(source));
                const ProgramRun whole = RunProgram(kChartStat, {src});
                for (const char* chunk : {"16", "17", "18", "19", "21", "23", "29", "64"}) {
                    SCOPED_TRACE(std::string("chunks of ") + chunk);
                    const ProgramRun chunked =
                        RunProgram(kChartStat, {src}, {{"OVIX_STREAM_CHUNK", chunk}});
                    EXPECT_EQ(chunked.output, whole.output);
                    EXPECT_EQ(chunked.exitCode, whole.exitCode);
                }
            }
        }
    }
}

TEST(StreamingChartStat, StandardInputIsSpooledAndNothingIsLeftBehind) {
    TemporaryDirectory directory;
    const std::string spool = directory.path() + "/spool";
    std::filesystem::create_directory(spool);
    std::mt19937 random(62);
    const std::string source =
        random_sources::RandomSource(random, random_sources::Kind::kUTF16BE, 500, false);
    const ProgramRun whole = RunProgram(kChartStat, {directory.Write("src", source)});
    ASSERT_EQ(whole.exitCode, 0);
    setenv("OVIX_STREAM_CHUNK", "24", 1);
    setenv("TMPDIR", spool.c_str(), 1);
    SeparateStreamsRun run = RunProgramWithStreams(kChartStat, {"-"}, source);
    unsetenv("OVIX_STREAM_CHUNK");
    unsetenv("TMPDIR");
    EXPECT_EQ(run.output, whole.output);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_empty(spool)) << "a spool file was left behind";
}

}  // namespace
