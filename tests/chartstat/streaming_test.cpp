// ChartStat over a source read in chunks against the run over the whole text: the same
// report, messages and exit code for every kind of source, however small the chunks, and
// standard input spooled without a trace. OVIX_STREAM_CHUNK makes a build with test hooks
// read every source in chunks of that many bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "platform/dos/dos.h"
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
    const std::string spool = directory.Subdirectory("spool");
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

// Where a failing read hits a run: a disk that goes bad OVIX_FAIL_READ_AFTER bytes in.
// Every read of the run counts, so a source on standard input is read three times when
// it is read in chunks: into the spool file, by the pass that judges its encoding, by
// the pass that counts.
struct ReadFaultCase {
    const char* label;
    bool pipe;              // the source comes on standard input instead of from a file
    bool chunked;           // read in chunks (OVIX_STREAM_CHUNK) instead of whole
    uint64_t readsBefore;   // whole reads of the source before the one the fault hits
};

void PrintTo(const ReadFaultCase& c, std::ostream* out) {
    *out << c.label;
}

class ReadFault : public ::testing::TestWithParam<ReadFaultCase> {};

TEST_P(ReadFault, TheRunSaysTheSourceCannotBeReadAndReportsNothing) {
    const ReadFaultCase& c = GetParam();
    TemporaryDirectory directory;
    const std::string spool = directory.Subdirectory("spool");
    // Latin letters and Cyrillic, so that a report would have more than one chart to show;
    // without a mark the first pass reads UTF-8 to its end.
    std::string source;
    while (source.size() < 150000) source += "count \xD1\x81\xD1\x87\xD1\x91\xD1\x82 ";
    const std::string src = directory.Write("src", source);
    const uint64_t failAfter = c.readsBefore * source.size() + source.size() / 2;

    ScopedVariable fault("OVIX_FAIL_READ_AFTER", std::to_string(failAfter));
    ScopedVariable temporary("TMPDIR", spool);
    std::optional<ScopedVariable> chunk;
    if (c.chunked) chunk.emplace("OVIX_STREAM_CHUNK", "4096");
    const SeparateStreamsRun run = c.pipe ? RunProgramWithStreams(kChartStat, {"-"}, source)
                                          : RunProgramWithStreams(kChartStat, {src});

    const std::string name = c.pipe ? "-" : src;
    EXPECT_EQ(run.output + run.errors, "Can't access file: \"" + name + "\"\n");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, ERROR_SEEK_ERROR);
    EXPECT_TRUE(std::filesystem::is_empty(spool)) << "a spool file was left behind";
    EXPECT_EQ(ReadWholeFile(src), source);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadFault,
    ::testing::Values(ReadFaultCase{"FileReadWhole", false, false, 0},
                      ReadFaultCase{"FileVerdictPass", false, true, 0},
                      ReadFaultCase{"FileCountingPass", false, true, 1},
                      ReadFaultCase{"PipeReadWhole", true, false, 0},
                      ReadFaultCase{"PipeWhileSpooled", true, true, 0},
                      ReadFaultCase{"PipeVerdictPass", true, true, 1},
                      ReadFaultCase{"PipeCountingPass", true, true, 2}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.label; });

// The counts above fail a run only because it reads past them: one that reads less is
// reported in full.
TEST(ReadFault, ARunThatReadsLessThanTheCountReportsInFull) {
    TemporaryDirectory directory;
    const std::string src = directory.Write("src", std::string(150000, 'a'));
    const ProgramRun whole = RunProgram(kChartStat, {src});
    ASSERT_EQ(whole.exitCode, 0);
    const ProgramRun run = RunProgram(
        kChartStat, {src}, {{"OVIX_STREAM_CHUNK", "4096"}, {"OVIX_FAIL_READ_AFTER", "450000"}});
    EXPECT_EQ(run.output, whole.output);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
