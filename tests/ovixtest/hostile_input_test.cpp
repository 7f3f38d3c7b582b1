// OvixTest's examination against files chosen to break it: each run ends with a
// message and its exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/hostile_inputs.h"
#include "tests/support/run_program.h"

namespace {

const std::string kOvixTest = OVIXTEST_PATH;

// What every run prints after the fixed tests: the examination and its end.
std::string Examination(const std::string& output) {
    // The examination begins at this banner and everything before it is the fixed results, so
    // comparing from here keeps these tests apart from them; a run that never prints the banner
    // yields an empty string, which no expected report equals.
    size_t at = output.find("\nGoing to examine file specified...\n");
    return at == std::string::npos ? std::string() : output.substr(at);
}

TEST(OvixTestHostile, AnUnreadableFileIsNotExamined) {
    TemporaryDirectory directory;
    std::string file = directory.Write("text", "text");
    // Mode 0 removes every permission, so reading the file can only fail when permissions apply;
    // the run is made under that condition and the test is skipped when it cannot be arranged.
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    ProgramRun run = RunProgramUnder({.permissionsApply = true}, kOvixTest, {file});
    if (run.exitCode == kStartConditionsUnavailable) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(Examination(run.output),
              "\nGoing to examine file specified...\n"
              "File not found/file corrupt or insufficient RAM!\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(OvixTestHostile, DecoderStressAndRandomFilesAreExaminedToTheEnd) {
    TemporaryDirectory directory;
    std::vector<std::string> sources = {UTF8DecoderStress()};
    // Four seeds of random sources join the decoder stress file, and each source below is
    // converted to both formats, so every source takes two runs.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        for (std::string& bytes : RandomSources(seed)) sources.push_back(std::move(bytes));
    }
    for (const std::string& bytes : sources) {
        for (const char* format : {"UTF-8", "UTF-16"}) {
            SCOPED_TRACE(testing::Message() << bytes.size() << " bytes to " << format);
            std::string file = directory.Write("input", bytes);
            std::string destination = directory.path() + "/out";
            ProgramRun run = RunProgram(kOvixTest, {file, "TO", destination, format});
            EXPECT_FALSE(ShowsACrash(run.output)) << run.output;
            EXPECT_EQ(run.exitCode, 0) << run.output;
            // Only the end of the encoding line is checked, since random bytes may be given any
            // encoding name; its presence shows that detection finished.
            EXPECT_NE(Examination(run.output).find(" encoding scheme!\n"), std::string::npos)
                << run.output;
        }
    }
}

}  // namespace
