// The Transcoder against sources and moments chosen to break it: each run ends with a
// message and its exit code, and what it writes loses nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/reference/utf8_strict.h"
#include "tests/support/hostile_inputs.h"
#include "tests/support/run_program.h"

namespace {

// The program under test, at the path the TRANSCODER_PATH macro gives.
const std::string kTranscoder = TRANSCODER_PATH;

bool IsWellFormedUTF8(const std::string& bytes) {
    return reference::IsStrictUTF8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(TranscoderHostile, ABreakBeforeTheArgumentsAreCheckedEndsTheRun) {
    TemporaryDirectory directory;
    std::string source = directory.Write("src", "text");
    std::string destination = directory.path() + "/dst";
    // The child starts with SIGINT blocked and pending, so the program meets it at once; it must
    // print only the break message, exit with 10 and create no destination.
    ProgramRun run = RunProgramUnder({.breakPending = true}, kTranscoder, {source, destination});
    EXPECT_EQ(run.output, "***Break\n");
    EXPECT_EQ(run.exitCode, 10);
    EXPECT_FALSE(std::filesystem::exists(destination));
}

TEST(TranscoderHostile, AnUnreadableSourceIsNamedWithItsFault) {
    TemporaryDirectory directory;
    std::string source = directory.Write("src", "text");
    // Mode 0 alone stops only a run that is not root; permissionsApply drops the capabilities that
    // let root read the file anyway.
    ASSERT_EQ(chmod(source.c_str(), 0), 0);
    std::string destination = directory.path() + "/dst";
    ProgramRun run =
        RunProgramUnder({.permissionsApply = true}, kTranscoder, {source, destination});
    // A child that could not drop those capabilities exits with kStartConditionsUnavailable, and
    // the test is skipped rather than failed.
    if (run.exitCode == kStartConditionsUnavailable) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(run.output, "Unable to read in file \"" + source + "\" - file is read protected\n");
    EXPECT_EQ(run.exitCode, 10);
    EXPECT_FALSE(std::filesystem::exists(destination));
}

// Damaged UTF-8 is repaired, never copied: every output mode gets well-formed text with
// U+FFFD where the damage was, and the run fails; OUTTYPE names no part here and is
// refused.
TEST(TranscoderHostile, DecoderStressFileIsRepairedOrRefused) {
    TemporaryDirectory directory;
    const std::string stress = UTF8DecoderStress();
    std::string source = directory.Write("src", stress);
    // written says whether the destination must exist: the four mode options each produce one,
    // while the two OUTTYPE values are refused and produce none.
    const struct {
        std::vector<std::string> options;
        bool written;
    } cases[] = {
        {{}, true},
        {{"HTML"}, true},
        {{"UTF16"}, true},
        {{"LATIN1"}, true},
        {{"OUTTYPE=UTF-16"}, false},
        {{"OUTTYPE=LATIN1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "UTF-8" : c.options.front());
        std::string destination = directory.path() + "/dst";
        // The destination is removed before each case so that its existence reflects this run
        // alone.
        std::filesystem::remove(destination);
        std::vector<std::string> arguments = {source, destination};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ProgramRun run = RunProgram(kTranscoder, arguments);
        EXPECT_FALSE(ShowsACrash(run.output)) << run.output;
        EXPECT_EQ(run.exitCode, 10) << run.output;
        EXPECT_EQ(std::filesystem::exists(destination), c.written);
        // Only the UTF-8 and HTML outputs are checked byte by byte: they must be well-formed UTF-8
        // and contain the encoding of U+FFFD.
        if (c.written && (c.options.empty() || c.options.front() == "HTML")) {
            const std::string written = ReadWholeFile(destination);
            EXPECT_TRUE(IsWellFormedUTF8(written));
            EXPECT_NE(written.find("\xEF\xBF\xBD"), std::string::npos);
        }
    }
}

TEST(TranscoderHostile, RandomBytesEndWithAMessageAndAnExitCode) {
    TemporaryDirectory directory;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        for (const std::string& bytes : RandomSources(seed)) {
            // Each source is run to all three output types, rewriting the same src and dst names
            // every time.
            for (const char* outType : {"UTF-8", "UTF-16", "LATIN1"}) {
                SCOPED_TRACE(testing::Message()
                             << "seed " << seed << ", " << bytes.size() << " bytes to " << outType);
                std::string source = directory.Write("src", bytes);
                std::string destination = directory.path() + "/dst";
                ProgramRun run = RunProgram(
                    kTranscoder, {source, destination, std::string("OUTTYPE=") + outType});
                EXPECT_FALSE(ShowsACrash(run.output)) << run.output;
                // Any exit code other than 0 and 10 fails, and the source must be left exactly as
                // written.
                EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 10) << run.output;
                EXPECT_FALSE(run.output.empty()) << "every run tells how it ended";
                EXPECT_EQ(ReadWholeFile(source), bytes);
            }
        }
    }
}

// Whatever the bytes, a UTF-8 destination is well-formed UTF-8, and a run that wrote
// one without complaint had nothing to replace.
TEST(TranscoderHostile, RandomBytesComeOutAsWellFormedUTF8) {
    TemporaryDirectory directory;
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        for (const std::string& bytes : RandomSources(seed)) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << bytes.size() << " bytes");
            std::string source = directory.Write("src", bytes);
            std::string destination = directory.path() + "/dst";
            ProgramRun run = RunProgram(kTranscoder, {source, destination});
            EXPECT_FALSE(ShowsACrash(run.output)) << run.output;
            EXPECT_TRUE(IsWellFormedUTF8(ReadWholeFile(destination)));
            // A run that printed nothing must exit with 0 and a run that printed anything must
            // not, so every message marks a failed run.
            EXPECT_EQ(run.exitCode == 0, run.output.empty()) << run.output;
        }
    }
}

}  // namespace
