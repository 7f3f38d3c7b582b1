// The Transcoder over a source read in chunks against the run over the whole text: the
// same destination bytes, messages and exit code for every kind of source, damaged or
// not, with every output mode, however small the chunks. OVIX_STREAM_CHUNK makes a build
// with test hooks read every source in chunks of that many bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/random_sources.h"
#include "tests/support/run_program.h"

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
                for (const char* chunk : {"8", "9", "13", "64"}) {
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

}  // namespace
