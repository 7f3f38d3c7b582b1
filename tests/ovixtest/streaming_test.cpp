// OvixTest over a source read in chunks against the run over the whole text: the same
// report, listing and copy for every kind of source, damaged or not, with zero units, in
// every file mode, however small the chunks; standard input spooled without a trace; a
// read that fails part-way told, with no partial copy left. OVIX_STREAM_CHUNK makes a
// build with test hooks read every source in chunks of that many bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/ovixtest/ovixtest_reports.h"
#include "tests/reference/byte_order.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf8_encode.h"
#include "tests/support/random_sources.h"
#include "tests/support/run_program.h"
#include "tests/support/running_program.h"

namespace {

const std::string kOvixTest = OVIXTEST_PATH;

// What the run says from the examination on (the fixed results before it are compared by
// the other tests), and the copy it left.
struct Outcome {
    std::string report;
    std::optional<std::string> copy;
    int exitCode;
};

std::string ReportOf(const std::string& output) {
    const size_t at = output.find(kExamining);
    return at == std::string::npos ? "(no examination) " + output : output.substr(at);
}

// The file modes: examine, list, copy as UTF-8, UTF-16 and UTF-32 (written as UTF-16).
// "%D" stands for the destination.
const std::vector<std::vector<std::string>> kModes = {
    {}, {"CP"}, {"TO", "%D", "UTF-8"}, {"%D", "UTF-16"}, {"TO", "%D", "UTF-32"}};

Outcome Examine(const TemporaryDirectory& directory, const std::string& source,
                const std::vector<std::string>& mode, const std::string& chunk) {
    const std::string dest = directory.path() + "/dst";
    std::vector<std::string> arguments{directory.Write("src", source)};
    for (const std::string& argument : mode)
        arguments.push_back(argument == "%D" ? dest : argument);
    const ProgramRun run = RunProgram(kOvixTest, arguments, {{"OVIX_STREAM_CHUNK", chunk}});
    Outcome outcome{directory.Unrooted(ReportOf(run.output)), std::nullopt, run.exitCode};
    if (std::filesystem::exists(dest)) outcome.copy = ReadWholeFile(dest);
    std::filesystem::remove(dest);
    return outcome;
}

// Every mode over the source, read whole and then in chunks of each size.
void ExpectChunkedRunsMatchTheWholeTextRun(const TemporaryDirectory& directory,
                                           const std::string& source,
                                           const std::vector<const char*>& chunks) {
    for (const auto& mode : kModes) {
        SCOPED_TRACE(testing::PrintToString(source) + " " + testing::PrintToString(mode));
        const Outcome whole = Examine(directory, source, mode, "");
        ASSERT_NE(whole.report.find("Going to examine"), std::string::npos);
        for (const char* chunk : chunks) {
            SCOPED_TRACE(std::string("chunks of ") + chunk);
            const Outcome chunked = Examine(directory, source, mode, chunk);
            EXPECT_EQ(chunked.report, whole.report);
            EXPECT_EQ(chunked.copy, whole.copy);
            EXPECT_EQ(chunked.exitCode, whole.exitCode);
        }
    }
}

TEST(StreamingOvixTest, ChunkedRunsMatchTheWholeTextRunInEveryMode) {
    TemporaryDirectory directory;
    std::mt19937 random(73);
    for (int kind = 0; kind < random_sources::kKinds; ++kind) {
        const auto sourceKind = static_cast<random_sources::Kind>(kind);
        for (const bool damage : {false, true}) {
            for (const bool zero : {false, true}) {
                // Several steps of every conversion (up to 256 bytes each), so that the
                // chunk edges fall inside and between them.
                std::string source =
                    random_sources::RandomSource(random, sourceKind, 60 + random() % 400, damage);
                if (zero) source = random_sources::WithZeroUnit(random, sourceKind, source);
                ExpectChunkedRunsMatchTheWholeTextRun(directory, source,
                                                      {"16", "17", "19", "23", "64", "301"});
            }
        }
    }
}

// A marked source whose text is only a few units long, or nothing at all, and lone or cut
// units at the very end: the edges of the first and the last piece.
TEST(StreamingOvixTest, ShortTextsAndCutLastUnitsMatchTheWholeTextRun) {
    TemporaryDirectory directory;
    const std::vector<std::string> sources = {
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF\x80\xBF",
        std::string("\xFE\xFF\xD8\x3D", 4),
        std::string("\xFE\xFF\x00\x41\xD8\x3D\xDE", 7),
        std::string("\xFF\xFE\x41\x00\x3D\xD8\x00\xDE\x42", 9),
        std::string("\x00\x00\xFE\xFF\x00\x01\xF6\x00\x00\x00", 10),
        std::string("\xFF\xFE\x00\x00\x41\x00\x00\x00\x00\x00\x00\x42\x43", 13),
    };
    for (const std::string& source : sources) {
        ExpectChunkedRunsMatchTheWholeTextRun(directory, source, {"16"});
    }
}

TEST(StreamingOvixTest, StandardInputIsSpooledInEveryModeAndNothingIsLeftBehind) {
    TemporaryDirectory directory;
    const std::string spool = directory.Subdirectory("spool");
    std::mt19937 random(74);
    const std::string source =
        random_sources::RandomSource(random, random_sources::Kind::kUTF8, 400, false);
    const std::string dest = directory.path() + "/dst";
    for (const auto& mode : kModes) {
        SCOPED_TRACE(testing::PrintToString(mode));
        const Outcome whole = Examine(directory, source, mode, "");
        std::vector<std::string> arguments{"-"};
        for (const std::string& argument : mode)
            arguments.push_back(argument == "%D" ? dest : argument);
        ScopedVariable chunk("OVIX_STREAM_CHUNK", "32");
        ScopedVariable temporary("TMPDIR", spool);
        const SeparateStreamsRun run = RunProgramWithStreams(kOvixTest, arguments, source);
        EXPECT_EQ(directory.Unrooted(ReportOf(run.output)), Renamed(whole.report, "src", "-"));
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exitCode, 0);
        if (whole.copy) {
            EXPECT_EQ(ReadWholeFile(dest), *whole.copy);
        }
        std::filesystem::remove(dest);
        EXPECT_TRUE(std::filesystem::is_empty(spool)) << "a spool file was left behind";
    }
}

// Opening the copy empties its file: read in chunks from that same file, the source
// would be gone before the copy's pass read it.
TEST(StreamingOvixTest, ACopyWrittenOverTheSourceIsTheCopyOfTheWholeTextRun) {
    TemporaryDirectory directory;
    const std::string spool = directory.Subdirectory("spool");
    ScopedVariable temporary("TMPDIR", spool);
    std::mt19937 random(75);
    const std::string source =
        random_sources::RandomSource(random, random_sources::Kind::kUTF16LE, 300, true);
    const std::string src = directory.path() + "/src";
    const std::string link = directory.path() + "/link";
    for (const std::string& dest : {src, link}) {
        for (const char* format : {"UTF-8", "UTF-16"}) {
            SCOPED_TRACE(dest + " " + format);
            std::optional<std::string> wholeCopy;
            std::string wholeReport;
            for (const char* chunk : {"", "64"}) {
                SCOPED_TRACE(std::string("chunks of ") + chunk);
                directory.Write("src", source);
                std::filesystem::remove(link);
                std::filesystem::create_symlink(src, link);
                const ProgramRun run =
                    RunProgram(kOvixTest, {src, "TO", dest, format}, {{"OVIX_STREAM_CHUNK", chunk}});
                EXPECT_EQ(run.exitCode, 0);
                EXPECT_TRUE(std::filesystem::is_empty(spool)) << "a spool file was left behind";
                const std::string copy = ReadWholeFile(src);
                if (!wholeCopy) {
                    wholeCopy = copy;
                    wholeReport = ReportOf(run.output);
                    EXPECT_GT(copy.size(), source.size() / 2) << "the whole-text run copies it all";
                    continue;
                }
                EXPECT_EQ(copy, *wholeCopy);
                EXPECT_EQ(ReportOf(run.output), wholeReport);
            }
        }
    }
}

// The count, the listing and the copy each read the source again: one that changed since
// it was judged would leave a copy that agrees with nothing the report says.
TEST(StreamingOvixTest, ASourceThatGrowsOrShrinksWhileCopiedLeavesNoCopy) {
    for (const bool grow : {true, false}) {
        SCOPED_TRACE(grow ? "growing" : "shrinking");
        TemporaryDirectory directory;
        const std::string src = directory.Write("src", std::string(8 << 20, 'c'));
        const std::string dst = directory.path() + "/dst";
        RunningProgram run(kOvixTest, {src, "TO", dst, "UTF-8"}, {{"OVIX_STREAM_CHUNK", "16"}});
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(WaitFor(dst));
        if (grow) {
            std::ofstream(src, std::ios::app) << std::string(4096, 'd');
        } else {
            std::filesystem::resize_file(src, 4096);
        }
        const auto [output, exitCode] = run.Finish();
        EXPECT_NE(output.find(kCannotRead + "Removed the incomplete destination file \"" + dst +
                              "\"!\n"),
                  std::string::npos)
            << output;
        EXPECT_FALSE(std::filesystem::exists(dst));
    }
}

// Without the test hook: a pipe longer than the programs ever hold whole, counted and
// copied a chunk at a time, against the text it was made of.
TEST(StreamingOvixTest, APipeLargerThanAWholeReadIsCountedAndCopiedExactly) {
    TemporaryDirectory directory;
    const std::u32string block = U"Gr\u00FC\u00DFe \u20AC \U0001F600 \u0436\u4E2D!\n";
    std::u32string text;
    while (text.size() * 2 < (5u << 20)) text += block;
    const std::string source = reference::UTF16Bytes(U"\uFEFF" + text, reference::ByteOrder::Big);
    const std::string dest = directory.path() + "/dst";
    ScopedVariable temporary("TMPDIR", directory.path());
    const SeparateStreamsRun run =
        RunProgramWithStreams(kOvixTest, {"-", "TO", dest, "UTF-8"}, source);
    EXPECT_EQ(ReportOf(run.output),
              kExamining +
                  "File \"-\" was encoded using \"UTF-16 BE (Motorola)\" encoding "
                  "scheme!\n"
                  "Rearranged byte order for input (endianess of this machine differs "
                  "to encoding used for source file)!\n"
                  "Number of code points in source (\"-\"): " +
                  std::to_string(text.size()) + "\nDestination filename = \"" + dest + "\"\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(ReadWholeFile(dest) == "\xEF\xBB\xBF" + reference::UTF8(text))
        << "the copy is not the text as UTF-8";
}

// The memory of every program this test process ran, at its peak, in KiB: the runs before
// are of small files, so the peak is the large run's.

bool SanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
    return __has_feature(address_sanitizer);
#else
    return false;
#endif
}

// Without the test hook: a file sixteen times the largest one read whole, written a block
// at a time so that this process stays small too, copied within 32 MiB.
TEST(StreamingOvixTest, AFileOf64MiBIsCountedAndCopiedInBoundedMemory) {
    TemporaryDirectory directory;
    const std::string src = directory.path() + "/src";
    const std::string dst = directory.path() + "/dst";
    const std::string block =
        reference::UTF16Bytes(std::u32string(1 << 19, U'\u0436'), reference::ByteOrder::Little);
    {
        std::ofstream out(src, std::ios::binary);
        out << "\xFF\xFE";
        for (int i = 0; i < 64; ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const uint64_t characters = 64u << 19;
    RunningProgram running(kOvixTest, {src, "TO", dst, "UTF-8"}, {});
    ASSERT_TRUE(running.started());
    const long peak = running.WatchPeakKiB(kOvixTest);
    const auto [output, exitCode] = running.Finish();
    const ProgramRun run{output, exitCode};
    EXPECT_EQ(ReportOf(run.output),
              kExamining + "File \"" + src +
                  "\" was encoded using \"UTF-16 LE (Intel/AMD)\" encoding scheme!\n"
                  "Number of code points in source (\"" +
                  src + "\"): " + std::to_string(characters) + "\nDestination filename = \"" + dst +
                  "\"\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(std::filesystem::file_size(dst), 3 + 2 * characters);
    if (SanitizerBuild())
        GTEST_SKIP() << "the sanitizers' shadow memory is no measure of the program's";
    EXPECT_GT(peak, 0) << "the run was never seen";
    EXPECT_LE(peak, 32 * 1024);
}

// Where a failing read hits a run: a disk that goes bad OVIX_FAIL_READ_AFTER bytes in.
// Every read of the run counts: a source read in chunks is read by the pass that judges
// its encoding, by the count, and by the listing or the copy, and a source on standard
// input once more into the spool file before them.
enum class Phase { kWhole, kSpool, kVerdict, kCount, kListing, kCopy };

struct ReadFaultCase {
    const char* label;
    bool pipe;     // the source comes on standard input instead of from a file
    bool chunked;  // read in chunks (OVIX_STREAM_CHUNK) instead of whole
    Phase phase;
};

void PrintTo(const ReadFaultCase& c, std::ostream* out) {
    *out << c.label;
}

uint64_t FullReadsBefore(const ReadFaultCase& c) {
    const uint64_t spool = c.pipe ? 1 : 0;
    switch (c.phase) {
        case Phase::kWhole:
        case Phase::kSpool:
            return 0;
        case Phase::kVerdict:
            return spool;
        case Phase::kCount:
            return spool + 1;
        case Phase::kListing:
        case Phase::kCopy:
            return spool + 2;
    }
    return 0;
}

class ReadFault : public ::testing::TestWithParam<ReadFaultCase> {};

// UTF-8 without a mark, at least `bytes` long, is judged only at its end, so the first pass reads
// it all; without a zero the count reads it all too. Lines of changing length keep the chunk edges
// from falling in the same place of every line.
std::string UTF8Lines(size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        text += "l\xC3\xADnea " + std::to_string(line) + std::string(line % 37, '.') + "\n";
    }
    return text;
}

TEST_P(ReadFault, TheRunSaysTheSourceCannotBeReadAndLeavesNoCopy) {
    const ReadFaultCase& c = GetParam();
    TemporaryDirectory directory;
    const std::string spool = directory.Subdirectory("spool");
    const std::string source = UTF8Lines(150000);
    const std::string src = directory.Write("src", source);
    const std::string dst = directory.path() + "/dst";
    const uint64_t failAfter = FullReadsBefore(c) * source.size() + source.size() / 2;
    const std::string name = c.pipe ? "-" : src;
    std::vector<std::string> arguments{name};
    if (c.phase == Phase::kListing) arguments.push_back("CP");
    if (c.phase == Phase::kCopy) arguments.insert(arguments.end(), {"TO", dst, "UTF-16"});

    ScopedVariable fault("OVIX_FAIL_READ_AFTER", std::to_string(failAfter));
    ScopedVariable temporary("TMPDIR", spool);
    std::optional<ScopedVariable> chunk;
    if (c.chunked) chunk.emplace("OVIX_STREAM_CHUNK", "4096");
    const SeparateStreamsRun run =
        RunProgramWithStreams(kOvixTest, arguments, c.pipe ? source : std::string());

    const std::string encoded =
        "File \"" + name + "\" was encoded using \"UTF-8 by guessing\" encoding scheme!\n";
    size_t codePoints = 0;
    for (unsigned char byte : source) codePoints += (byte & 0xC0) != 0x80;
    const std::string counted =
        "Number of code points in source (\"" + name + "\"): " + std::to_string(codePoints) + "\n";
    const std::string report = ReportOf(run.output);
    switch (c.phase) {
        case Phase::kCount:
            EXPECT_EQ(report, kExamining + encoded + kCannotRead);
            break;
        case Phase::kListing: {
            const std::string begun = kExamining + encoded + counted + "Code points:\n";
            EXPECT_EQ(report.substr(0, begun.size()), begun);
            ASSERT_GT(report.size(), begun.size() + kCannotRead.size());
            // Part of the listing, ended by a line end, then what went wrong.
            EXPECT_EQ(report.substr(report.size() - kCannotRead.size() - 2), " \n" + kCannotRead);
            break;
        }
        case Phase::kCopy:
            EXPECT_EQ(report, kExamining + encoded + counted + "Destination filename = \"" + dst +
                                  "\"\n" + kCannotRead +
                                  "Removed the incomplete destination file \"" + dst + "\"!\n");
            break;
        default:
            EXPECT_EQ(report, kExamining + kCannotRead);
            break;
    }
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dst)) << "a partial copy was left";
    EXPECT_TRUE(std::filesystem::is_empty(spool)) << "a spool file was left behind";
    EXPECT_EQ(ReadWholeFile(src), source);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadFault,
    ::testing::Values(ReadFaultCase{"FileReadWhole", false, false, Phase::kWhole},
                      ReadFaultCase{"FileVerdictPass", false, true, Phase::kVerdict},
                      ReadFaultCase{"FileCountingPass", false, true, Phase::kCount},
                      ReadFaultCase{"FileListingPass", false, true, Phase::kListing},
                      ReadFaultCase{"FileCopyingPass", false, true, Phase::kCopy},
                      ReadFaultCase{"PipeReadWhole", true, false, Phase::kWhole},
                      ReadFaultCase{"PipeWhileSpooled", true, true, Phase::kSpool},
                      ReadFaultCase{"PipeVerdictPass", true, true, Phase::kVerdict},
                      ReadFaultCase{"PipeCountingPass", true, true, Phase::kCount},
                      ReadFaultCase{"PipeCopyingPass", true, true, Phase::kCopy}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.label; });

// The counts above fail a run only because it reads past them: a run that reads less
// copies in full.
TEST(ReadFault, ARunThatReadsLessThanTheCountCopiesInFull) {
    TemporaryDirectory directory;
    const std::string source = UTF8Lines(150000);
    const std::string src = directory.Write("src", source);
    const std::string dst = directory.path() + "/dst";
    const ProgramRun run =
        RunProgram(kOvixTest, {src, "TO", dst, "UTF-8"},
                   {{"OVIX_STREAM_CHUNK", "4096"},
                    {"OVIX_FAIL_READ_AFTER", std::to_string(3 * source.size() + 1)}});
    EXPECT_EQ(run.output.find(kCannotRead), std::string::npos) << ReportOf(run.output);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(ReadWholeFile(dst) == "\xEF\xBB\xBF" + source) << "the copy is not the source";
}

}  // namespace
