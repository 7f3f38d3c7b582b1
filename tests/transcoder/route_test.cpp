// A source held whole (up to 4 MiB) and one read in pieces take the same route: a fault
// ends the run the same way for both, in the same words, with the same exit code and no
// partial destination left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "tests/support/fault_line.h"
#include "tests/support/run_program.h"
#include "tests/support/running_program.h"

namespace {

const std::string kTranscoder = TRANSCODER_PATH;

// ASCII lines of changing length: held whole below 4 MiB, read in pieces above.
std::string Lines(size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        text += "line " + std::to_string(line) + std::string(line % 41, '.') + "\n";
    }
    text.resize(bytes);
    return text;
}

struct SourceSize {
    const char* label;
    size_t bytes;
};

const SourceSize kSmall{"held whole", 200 * 1000};
const SourceSize kLarge{"read in pieces", 6 * 1000 * 1000};

struct Ending {
    std::string output;
    int exitCode;
};

class BothRoutes : public ::testing::Test {
protected:
    // Runs `run` over a source of each size and expects the same ending of both, which
    // it answers; no destination is left, and the source is as it was.
    template <typename Run>
    Ending ExpectTheSameEnding(Run run) {
        Ending endings[2];
        const SourceSize sizes[2] = {kSmall, kLarge};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(sizes[i].label);
            TemporaryDirectory directory;
            const std::string source = Lines(sizes[i].bytes);
            endings[i] = run(directory, source);
            endings[i].output = directory.Unrooted(endings[i].output);
            EXPECT_FALSE(std::filesystem::exists(directory.path() + "/dst"))
                << "a partial destination was left";
            if (std::filesystem::is_regular_file(directory.path() + "/src")) {
                EXPECT_EQ(ReadWholeFile(directory.path() + "/src"), source);
            }
        }
        EXPECT_EQ(endings[0].output, endings[1].output);
        EXPECT_EQ(endings[0].exitCode, endings[1].exitCode);
        return endings[0];
    }
};

TEST_F(BothRoutes, ADestinationThatReachesTheFileSizeLimitIsRemoved) {
    const Ending ending = ExpectTheSameEnding([](const TemporaryDirectory& directory,
                                                 const std::string& source) {
        const ProgramRun run =
            RunProgramUnder({.fileSizeLimit = 64 * 1024}, kTranscoder,
                            {directory.Write("src", source), directory.path() + "/dst"});
        return Ending{run.output, run.exitCode};
    });
    EXPECT_EQ(ending.output, "Error transcoding UTF-8 to UTF-8 ?!?!\n"
                             "Unable to write data to destionation file \"dst\": " +
                                 FaultLine(ERROR_OBJECT_TOO_LARGE) +
                                 "Removed the incomplete destination file \"dst\"!\n");
    EXPECT_EQ(ending.exitCode, 10);
}

TEST_F(BothRoutes, ASourceThatCannotBeReadLeavesNoDestination) {
    const Ending ending = ExpectTheSameEnding([](const TemporaryDirectory& directory,
                                                 const std::string& source) {
        const ProgramRun run =
            RunProgram(kTranscoder, {directory.Write("src", source), directory.path() + "/dst"},
                       {{"OVIX_FAIL_READ_AFTER", "1000"}});
        return Ending{run.output, run.exitCode};
    });
    EXPECT_EQ(ending.output, "Unable to read in file \"src\" - " + FaultLine(ERROR_SEEK_ERROR));
    EXPECT_EQ(ending.exitCode, 10);
}

// The source comes through a FIFO: half of it, then the signal, then the rest. A break
// and a request to terminate both end the run as a break.
TEST_F(BothRoutes, ABreakOrTerminationWhileTheSourceIsReadEndsTheRunAsABreak) {
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        const Ending ending = ExpectTheSameEnding([number](const TemporaryDirectory& directory,
                                                           const std::string& source) {
            const std::string fifo = directory.path() + "/src";
            EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            RunningProgram run(kTranscoder, {fifo, directory.path() + "/dst"}, {});
            EXPECT_TRUE(run.started());
            // Opens when the program opens its end.
            const int writer = open(fifo.c_str(), O_WRONLY);
            EXPECT_GE(writer, 0);
            const size_t half = source.size() / 2;
            EXPECT_EQ(write(writer, source.data(), half), static_cast<ssize_t>(half));
            run.Signal(number);
            const ssize_t rest = static_cast<ssize_t>(source.size() - half);
            EXPECT_EQ(write(writer, source.data() + half, static_cast<size_t>(rest)), rest);
            close(writer);
            const auto [output, exitCode] = run.Finish();
            return Ending{output, exitCode};
        });
        EXPECT_EQ(ending.output, "Unable to read in file \"src\" - " + FaultLine(ERROR_BREAK));
        EXPECT_EQ(ending.exitCode, 10);
    }
}

}  // namespace
