// The Transcoder over a source read in chunks against the run over the whole text: the
// same destination bytes, messages and exit code for every kind of source, damaged or
// not, with every output mode, however small the chunks. OVIX_STREAM_CHUNK makes a build
// with test hooks read every source in chunks of that many bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/random_sources.h"
#include "platform/dos/dos.h"
#include "tests/support/fault_line.h"
#include "tests/support/run_program.h"
#include "tests/support/running_program.h"

namespace {

const std::string kTranscoder = TRANSCODER_PATH;

struct Outcome {
    std::string output;
    std::string destination;
    int exitCode;
};

Outcome Convert(const TemporaryDirectory& directory, const std::string& source,
                const std::vector<std::string>& switches, const std::string& chunk) {
    std::vector<std::string> arguments{directory.Write("src", source), directory.path() + "/dst"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    ProgramRun run = RunProgram(kTranscoder, arguments, {{"OVIX_STREAM_CHUNK", chunk}});
    Outcome outcome{directory.Unrooted(run.output), ReadWholeFile(directory.path() + "/dst"),
                    run.exitCode};
    std::remove((directory.path() + "/dst").c_str());
    return outcome;
}

const std::vector<std::vector<std::string>> kSwitchSets = {
    {},
    {"VERBOSE"},
    {"UTF16", "VERBOSE"},
    {"LATIN1"},
    {"OUTTYPE=ISO-8859-15", "VERBOSE"},
    {"LATIN1", "REPCHAR=#"},
    {"INTYPE=ISO-8859-7"},
    {"INTYPE=ISO-8859-2", "VERBOSE"},
    {"SBCS"},
};

TEST(StreamingTranscoder, ChunkedRunsMatchTheWholeTextRun) {
    TemporaryDirectory directory;
    std::mt19937 random(22);
    for (int kind = 0; kind < random_sources::kKinds; ++kind) {
        for (bool damage : {false, true}) {
            const std::string source = random_sources::RandomSource(
                random, static_cast<random_sources::Kind>(kind), 40 + random() % 40, damage);
            for (const auto& switches : kSwitchSets) {
                SCOPED_TRACE(testing::PrintToString(source) + " " +
                             testing::PrintToString(switches));
                const Outcome whole = Convert(directory, source, switches, "");
                for (const char* chunk : {"16", "17", "23", "64"}) {
                    SCOPED_TRACE(std::string("chunks of ") + chunk);
                    const Outcome chunked = Convert(directory, source, switches, chunk);
                    EXPECT_EQ(chunked.output, whole.output);
                    EXPECT_EQ(chunked.destination, whole.destination);
                    EXPECT_EQ(chunked.exitCode, whole.exitCode);
                }
            }
        }
    }
}

bool IsEmptyDirectory(const std::string& path) {
    return std::filesystem::is_empty(path);
}

TEST(StreamingTranscoder, DestinationFaultsGiveTheSameMessagesAsTheWholeTextRun) {
    TemporaryDirectory directory;
    std::mt19937 random(7);
    const std::string source =
        random_sources::RandomSource(random, random_sources::Kind::kUTF16LE, 60, true);
    const std::string src = directory.Write("src", source);
    for (const std::string& destination : {std::string("/dev/full"), directory.path()}) {
        for (const std::vector<std::string>& switches :
             {std::vector<std::string>{}, std::vector<std::string>{"UTF16"}}) {
            std::vector<std::string> arguments{src, destination};
            arguments.insert(arguments.end(), switches.begin(), switches.end());
            const ProgramRun whole = RunProgram(kTranscoder, arguments);
            const ProgramRun chunked =
                RunProgram(kTranscoder, arguments, {{"OVIX_STREAM_CHUNK", "16"}});
            EXPECT_NE(whole.output.find("destionation file"), std::string::npos) << whole.output;
            EXPECT_EQ(chunked.output, whole.output);
            EXPECT_EQ(chunked.exitCode, 10);
            EXPECT_EQ(whole.exitCode, 10);
        }
    }
}

// Opening the destination empties it: read in chunks from the same file, the source
// would be gone before its second reading, and the failed run would then remove it.
TEST(StreamingTranscoder, ADestinationThatIsTheSourceIsWrittenOverAsByTheWholeTextRun) {
    TemporaryDirectory directory;
    const std::string spool = directory.path() + "/spool";
    std::filesystem::create_directory(spool);
    ScopedVariable temporary("TMPDIR", spool);
    std::mt19937 random(31);
    const std::string source =
        random_sources::RandomSource(random, random_sources::Kind::kUTF16LE, 300, true);
    const std::string separate = directory.path() + "/separate";
    RunProgram(kTranscoder, {directory.Write("src", source), separate, "UTF16"});
    const std::string expected = ReadWholeFile(separate);
    ASSERT_FALSE(expected.empty());
    // The destination names the source itself, through a hard link and a symbolic link.
    const std::string src = directory.path() + "/src";
    for (const std::string& to :
         {src, directory.path() + "/hard", directory.path() + "/symbolic"}) {
        SCOPED_TRACE(to);
        std::optional<ProgramRun> whole;
        for (const char* chunk : {"", "64"}) {
            SCOPED_TRACE(std::string("chunks of ") + chunk);
            directory.Write("src", source);
            std::filesystem::remove(directory.path() + "/hard");
            std::filesystem::remove(directory.path() + "/symbolic");
            std::filesystem::create_hard_link(src, directory.path() + "/hard");
            std::filesystem::create_symlink(src, directory.path() + "/symbolic");
            const ProgramRun run =
                RunProgram(kTranscoder, {src, to, "UTF16"}, {{"OVIX_STREAM_CHUNK", chunk}});
            EXPECT_EQ(ReadWholeFile(src), expected);
            EXPECT_TRUE(IsEmptyDirectory(spool)) << "a spool file was left behind";
            if (!whole) {
                whole = run;
                continue;
            }
            EXPECT_EQ(run.output, whole->output);
            EXPECT_EQ(run.exitCode, whole->exitCode);
        }
    }
}

TEST(StreamingTranscoder, StandardInputIsSpooledAndNothingIsLeftInTheTemporaryDirectory) {
    TemporaryDirectory directory;
    const std::string spool = directory.Subdirectory("spool");
    std::mt19937 random(9);
    for (int kind = 0; kind < random_sources::kKinds; ++kind) {
        const std::string source = random_sources::RandomSource(
            random, static_cast<random_sources::Kind>(kind), 200, kind % 2 == 1);
        const std::string reference = [&] {
            RunProgram(kTranscoder, {directory.Write("src", source), directory.path() + "/dst",
                                     "UTF16"});
            return ReadWholeFile(directory.path() + "/dst");
        }();
        ScopedVariable chunk("OVIX_STREAM_CHUNK", "32");
        ScopedVariable temporary("TMPDIR", spool);
        for (const char* name : {"-", "*"}) {
            SeparateStreamsRun run = RunProgramWithStreams(kTranscoder, {name, "-", "UTF16"}, source);
            EXPECT_EQ(run.output, reference);
            EXPECT_EQ(run.signal, 0);
            EXPECT_TRUE(IsEmptyDirectory(spool)) << "a spool file was left behind";
        }
    }
}

TEST(StreamingTranscoder, AReaderThatLeavesEarlyEndsTheRunQuietlyWith10) {
    TemporaryDirectory directory;
    const std::string src = directory.Write("src", std::string(100000, 'x'));
    ScopedVariable chunk("OVIX_STREAM_CHUNK", "1024");
    SeparateStreamsRun run = RunProgramWithStreams(kTranscoder, {src, "-"}, "", 10);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 10);
    EXPECT_EQ(run.errors, "");
}


// Small chunks make a run over a few megabytes slow enough to be caught in the middle.
const std::vector<std::pair<std::string, std::string>> kSlowChunks = {{"OVIX_STREAM_CHUNK", "16"}};

TEST(StreamingTranscoder, ABreakOrTerminationInTheMiddleEndsWith10AndLeavesNoDestination) {
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        TemporaryDirectory directory;
        const std::string src = directory.Write("src", std::string(8 << 20, 'b'));
        const std::string dst = directory.path() + "/dst";
        RunningProgram run(kTranscoder, {src, dst}, kSlowChunks);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(WaitFor(dst));
        run.Signal(number);
        const auto [output, exitCode] = run.Finish();
        EXPECT_EQ(exitCode, 10);
        EXPECT_EQ(directory.Unrooted(output),
                  FaultLine(ERROR_BREAK) + "Removed the incomplete destination file \"dst\"!\n");
        EXPECT_FALSE(std::filesystem::exists(dst));
    }
}

TEST(StreamingTranscoder, ASourceThatGrowsOrShrinksWhileReadFailsTheRun) {
    // ASCII is judged only at its end; a byte order mark decides at once, and the first
    // pass stops there.
    std::string marked = "\xFF\xFE";
    for (int i = 0; i < (4 << 20); ++i) marked += std::string("c\0", 2);
    for (const std::string& text : {std::string(8 << 20, 'c'), marked})
    for (const bool grow : {true, false}) {
        SCOPED_TRACE(grow ? "growing" : "shrinking");
        TemporaryDirectory directory;
        const std::string src = directory.Write("src", text);
        const std::string dst = directory.path() + "/dst";
        RunningProgram run(kTranscoder, {src, dst}, kSlowChunks);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(WaitFor(dst));
        if (grow) {
            std::ofstream(src, std::ios::app) << std::string(4096, 'd');
        } else {
            std::filesystem::resize_file(src, 4096);
        }
        const auto [output, exitCode] = run.Finish();
        EXPECT_EQ(exitCode, 10);
        EXPECT_EQ(directory.Unrooted(output),
                  "Source file \"src\" changed while it was read!\n"
                  "Removed the incomplete destination file \"dst\"!\n");
        EXPECT_FALSE(std::filesystem::exists(dst));
    }
}

}  // namespace

namespace {

// Where a failing read hits a run: a disk that goes bad OVIX_FAIL_READ_AFTER bytes in.
// Every read of the run counts, so a source that comes through a pipe is read three
// times: into the spool file, by the pass that judges its encoding, by the conversion.
enum class Phase { kWhole, kSpool, kVerdict, kConversion };

struct ReadFaultCase {
    const char* label;
    bool pipe;     // the source comes on standard input instead of from a file
    bool chunked;  // read in chunks (OVIX_STREAM_CHUNK) instead of whole
    Phase phase;
};

// How many reads over the whole source come before the one where the fault hits.
uint64_t FullReadsBefore(const ReadFaultCase& c) {
    switch (c.phase) {
        case Phase::kWhole:
        case Phase::kSpool:
            return 0;
        case Phase::kVerdict:
            return c.pipe ? 1 : 0;
        case Phase::kConversion:
            return c.pipe ? 2 : 1;
    }
    return 0;
}

void PrintTo(const ReadFaultCase& c, std::ostream* out) {
    *out << c.label;
}

class ReadFault : public ::testing::TestWithParam<ReadFaultCase> {};

// Plain ASCII is judged only at its end, so the first pass reads it all, and a fault in
// the second half of the count falls in the second pass. Lines of changing length keep
// the chunk edges from falling in the same place of every line.
std::string ASCIILines(size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        text += "line " + std::to_string(line) + std::string(line % 37, '.') + "\n";
    }
    text.resize(bytes);
    return text;
}

TEST_P(ReadFault, TheRunSaysTheSourceCannotBeReadAndLeavesNothingBehind) {
    const ReadFaultCase& c = GetParam();
    TemporaryDirectory directory;
    const std::string spool = directory.Subdirectory("spool");
    const std::string source = ASCIILines(150000);
    const std::string src = directory.Write("src", source);
    const std::string dst = directory.path() + "/dst";
    const uint64_t failAfter = FullReadsBefore(c) * source.size() + source.size() / 2;

    ScopedVariable fault("OVIX_FAIL_READ_AFTER", std::to_string(failAfter));
    ScopedVariable temporary("TMPDIR", spool);
    std::optional<ScopedVariable> chunk;
    if (c.chunked) chunk.emplace("OVIX_STREAM_CHUNK", "4096");
    const SeparateStreamsRun run = c.pipe
        ? RunProgramWithStreams(kTranscoder, {"-", dst}, source)
        : RunProgramWithStreams(kTranscoder, {src, dst});

    // Only the conversion has opened the destination by the time the read fails.
    std::string expected = std::string("Unable to read in file \"") + (c.pipe ? "-" : "src") +
                           "\" - " + FaultLine(ERROR_SEEK_ERROR);
    if (c.phase == Phase::kConversion) {
        expected += "Removed the incomplete destination file \"dst\"!\n";
    }
    EXPECT_EQ(directory.Unrooted(run.output + run.errors), expected);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 10);
    EXPECT_FALSE(std::filesystem::exists(dst)) << "a partial destination was left";
    EXPECT_TRUE(IsEmptyDirectory(spool)) << "a spool file was left behind";
    EXPECT_EQ(ReadWholeFile(src), source);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadFault,
    ::testing::Values(ReadFaultCase{"FileReadWhole", false, false, Phase::kWhole},
                      ReadFaultCase{"FileVerdictPass", false, true, Phase::kVerdict},
                      ReadFaultCase{"FileConversionPass", false, true, Phase::kConversion},
                      ReadFaultCase{"PipeReadWhole", true, false, Phase::kWhole},
                      ReadFaultCase{"PipeWhileSpooled", true, true, Phase::kSpool},
                      ReadFaultCase{"PipeVerdictPass", true, true, Phase::kVerdict},
                      ReadFaultCase{"PipeConversionPass", true, true, Phase::kConversion}),
    [](const auto& info) {
        std::string name = std::to_string(info.index) + "_" + info.param.label;
        return name;
    });

// The count that makes the cases above fail lets a run through when nothing is left to
// read behind it: the fault, not the count, is what they see.
TEST(ReadFault, ARunThatReadsLessThanTheCountSucceeds) {
    TemporaryDirectory directory;
    const std::string source = ASCIILines(150000);
    const std::string src = directory.Write("src", source);
    const std::string dst = directory.path() + "/dst";
    const ProgramRun run = RunProgram(
        kTranscoder, {src, dst},
        {{"OVIX_STREAM_CHUNK", "4096"}, {"OVIX_FAIL_READ_AFTER", std::to_string(3 * source.size())}});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadWholeFile(dst), source);
}

}  // namespace
