// ChartStat end to end: small files in, exact report and return code out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "library/frame/ovix.h"
#include "tests/reference/byte_order.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf32_encode.h"
#include "tests/support/run_program.h"
#include "tests/support/unicode_release.h"

namespace {

// Besides being the program to run, this path must appear word for word in the usage line.
const std::string kChartStat = CHARTSTAT_PATH;
// The UTF-8 byte order mark. Files that start with it are not counted as one more code point, as
// TruncatedThirds shows with 3 code points counted.
const std::string kBom = "\xEF\xBB\xBF";

// Builds one report line from a count text the caller has already padded. For example, Line("
// 5 code points ( 100.00%)", "Basic Latin") gives that text followed by ` in "Basic Latin" code
// chart.` and a newline.
std::string Line(const std::string& counts, const std::string& chart) {
    return counts + " in \"" + chart + "\" code chart.\n";
}

// Bytes are the input file's exact contents. Report is the whole expected output, compared exactly
// along with the exit code.
struct ReportCase {
    const char* label;
    std::string bytes;
    std::string report;
    int exitCode;
};

// Gives gtest the case's label instead of a dump of its bytes when it prints a parameter.
void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.label;
}

// A parameter-only fixture, reused as the base of the two release-specific suites below.
class Report : public ::testing::TestWithParam<ReportCase> {};

// Each case gets its own temporary directory and a single file argument.
void ExpectReport(const ReportCase& c) {
    TemporaryDirectory directory;
    std::string file = directory.Write("input.txt", c.bytes);
    ProgramRun run = RunProgram(kChartStat, {file});
    EXPECT_EQ(run.output, c.report);
    EXPECT_EQ(run.exitCode, c.exitCode);
}

TEST_P(Report, IsPrintedExactly) {
    ExpectReport(GetParam());
}

const std::string kError = "Error occurred while obtaining character code charts...\n";

// Percentages are truncated, not rounded. 2 of 3 gives 66.66, and 1 of 300001 gives 0.00. Counts
// fill a six-wide field that 300000 fills exactly. Counting stops at the first zero byte, so
// "ab\0cd" counts 2 and 64 zero bytes print nothing with exit 0. In Latin1Guessed, the two bytes
// that are not UTF-8 count one code point each: 3 + 2 = 5. Malformed input prints kError and exits
// 10.
INSTANTIATE_TEST_SUITE_P(
    ChartStat, Report,
    ::testing::Values(
        ReportCase{"Hello", "Hello", Line("     5 code points ( 100.00%)", "Basic Latin"), 0},
        ReportCase{"TruncatedThirds", kBom + "A\xC3\xA9\xC3\xA9",
                   Line("     1 code points ( 33.33%)", "Basic Latin") +
                       Line("     2 code points ( 66.66%)", "Latin-1 Supplement"),
                   0},
        ReportCase{"OneInAThousand", std::string(999, 'a') + "\xC3\xA9",
                   Line("   999 code points ( 99.90%)", "Basic Latin") +
                       Line("     1 code points (  0.10%)", "Latin-1 Supplement"),
                   0},
        ReportCase{"LargeCountsDoNotOverflow", std::string(300000, 'a') + "\xC3\xA9",
                   Line(" 300000 code points ( 99.99%)", "Basic Latin") +
                       Line("     1 code points (  0.00%)", "Latin-1 Supplement"),
                   0},
        // U+2FE0: between Kangxi Radicals and Ideographic Description Characters.
        ReportCase{"GapChartWithItsRangeInEveryRelease", kBom + "\xE2\xBF\xA0",
                   Line("     1 code points ( 100.00%)", " ----- ") + "  -> U+2FE0, U+2FEF\n", 0},
        ReportCase{"ChartsBeyond242AreCounted", "\xF0\x9F\x98\x80 \xF0\xA0\x80\x80\xF3\xA0\x80\x81",
                   Line("     1 code points ( 25.00%)", "Basic Latin") +
                       Line("     1 code points ( 25.00%)", "Emoticons") +
                       Line("     1 code points ( 25.00%)", "CJK Unified Ideographs Extension B") +
                       Line("     1 code points ( 25.00%)", "Tags"),
                   0},
        ReportCase{"ChartsInCodePointOrder",
                   "\xE2\x82\xAC"
                   "a\xC3\xA9"
                   "b",
                   Line("     2 code points ( 50.00%)", "Basic Latin") +
                       Line("     1 code points ( 25.00%)", "Latin-1 Supplement") +
                       Line("     1 code points ( 25.00%)", "Currency Symbols"),
                   0},
        ReportCase{"ZeroByteEndsTheText", std::string("ab\0cd", 5),
                   Line("     2 code points ( 100.00%)", "Basic Latin"), 0},
        ReportCase{"OnlyZeroBytesCountNothing", std::string(64, '\0'), "", 0},
        ReportCase{"MalformedSequence",
                   "\xC3\xA9\xFC"
                   "A",
                   kError, 10},
        ReportCase{"ResynchronisationThatDoesNotAdvance", kBom + "\xC3\x80\x41\x80", kError, 10},
        ReportCase{"StrayTrailByteAtTheStart", kBom + "\x80\xC3\xA9", kError, 10},
        ReportCase{"OnlyAByteOrderMark", kBom, "Ran out of RAM!\n", 103},
        ReportCase{"LoneHighSurrogateInUTF16", std::string("\xFF\xFE\x41\x00\x3D\xD8\x42\x00", 8),
                   "No success upon transcoding input file!\nRan out of RAM!\n", 103},
        ReportCase{"Latin1Guessed",
                   "Gr\xFC\xDF"
                   "e",
                   Line("     3 code points ( 60.00%)", "Basic Latin") +
                       Line("     2 code points ( 40.00%)", "Latin-1 Supplement"),
                   0}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.label; });

// Damage that the library's decoder steps over is counted as the Transcoder replaces it:
// each ill-formed part one U+FFFD in "Specials", told in one line after the report, and
// the run ends with 10.
struct DamagedCase {
    // Label, input and expected report, in the same roles as in ReportCase.
    const char* label;
    std::string bytes;
    std::string report;
    // Number of replacements announced. A count of 1 uses the singular "sequence".
    uint64_t replaced;
    // Zero-based byte offset of the first damage, byte order mark included. For example, 4 for
    // UTF-16 (2 mark bytes plus one 2-byte unit) and 8 for UTF-32.
    uint64_t first;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.label;
}

class DamagedText : public ::testing::TestWithParam<DamagedCase> {};

// The report is printed in full, then the warning with the file's exact path, and the run still
// exits 10.
TEST_P(DamagedText, CountsEachIllFormedPartAsAReplacementAndSaysSo) {
    const DamagedCase& c = GetParam();
    TemporaryDirectory directory;
    const std::string file = directory.Write("input.txt", c.bytes);
    const ProgramRun run = RunProgram(kChartStat, {file});
    EXPECT_EQ(run.output, c.report + "*WARNING*: Replaced " + std::to_string(c.replaced) +
                              " ill-formed sequence" + (c.replaced == 1 ? "" : "s") +
                              " in source file \"" + file + "\", the first at byte " +
                              std::to_string(c.first) + "!\n");
    EXPECT_EQ(run.exitCode, 10);
}

// Two good code points and two replacements, 2 of 4 each, as in OverlongForm, where each of the
// overlong form's 2 bytes counts as one replacement.
const std::string kHalfLatinHalfSpecials = Line("     2 code points ( 50.00%)", "Basic Latin") +
                                           Line("     2 code points ( 50.00%)", "Specials");
const std::string kOneLatinOneSpecial = Line("     1 code points ( 50.00%)", "Basic Latin") +
                                        Line("     1 code points ( 50.00%)", "Specials");

INSTANTIATE_TEST_SUITE_P(
    ChartStat, DamagedText,
    ::testing::Values(
        DamagedCase{"OverlongForm", "a\xC0\xAF" "b", kHalfLatinHalfSpecials, 2, 1},
        // An overlong zero is no zero byte: the text goes on behind it.
        DamagedCase{"OverlongZero", "a\xC0\x80" "b", kHalfLatinHalfSpecials, 2, 1},
        DamagedCase{"EncodedSurrogate", "a\xED\xA0\x80",
                    Line("     1 code points ( 25.00%)", "Basic Latin") +
                        Line("     3 code points ( 75.00%)", "Specials"),
                    3, 1},
        DamagedCase{"StrayTrailByteBehindACharacter", "\xC3\xA9\x80",
                    Line("     1 code points ( 50.00%)", "Latin-1 Supplement") +
                        Line("     1 code points ( 50.00%)", "Specials"),
                    1, 2},
        DamagedCase{"LoneLowSurrogateInUTF16", std::string("\xFF\xFE" "a\0\x00\xDC", 6),
                    kOneLatinOneSpecial, 1, 4},
        DamagedCase{"ByteShortOfAUnitInUTF16", std::string("\xFF\xFE" "a\0b", 5),
                    kOneLatinOneSpecial, 1, 4},
        DamagedCase{"BeyondU10FFFFInUTF32", std::string("\xFF\xFE\0\0" "a\0\0\0\0\0\x11\0", 12),
                    kOneLatinOneSpecial, 1, 8}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.label; });

// Reports that name charts of one Unicode release: they run in a build of that release.
class ReportOfUnicode10 : public Report {};
// Subclasses of Report keep the same parameter type but form separate suites, each guarded by
// ONLY_FOR_UNICODE with its release.
class ReportOfUnicode15 : public Report {};

TEST_P(ReportOfUnicode10, IsPrintedExactly) {
    ONLY_FOR_UNICODE("10.0.0");
    ExpectReport(GetParam());
}

TEST_P(ReportOfUnicode15, IsPrintedExactly) {
    ONLY_FOR_UNICODE("15.0.0");
    ExpectReport(GetParam());
}

// The same three bytes that FormerGapIsABlock reports as Arabic Extended-B fall in the gap U+0870
// to U+089F here. A gap is printed with " ----- " as its chart name and a line giving its range.
INSTANTIATE_TEST_SUITE_P(
    ChartStat, ReportOfUnicode10,
    ::testing::Values(
        ReportCase{"GapChartWithItsRange", kBom + "\xE0\xA1\xB0",
                   Line("     1 code points ( 100.00%)", " ----- ") + "  -> U+0870, U+089F\n", 0},
        // Ballet shoes, an emoji of Unicode 12, in a stretch of no block.
        ReportCase{"LaterEmojiInAGap", "\xF0\x9F\xA9\xB0",
                   Line("     1 code points ( 100.00%)", " ----- ") + "  -> U+1FA00, U+1FFFF\n",
                   0}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.label; });

// LongestNameWhole checks that a 48-character name is printed without truncation.
INSTANTIATE_TEST_SUITE_P(
    ChartStat, ReportOfUnicode15,
    ::testing::Values(
        ReportCase{"FormerGapIsABlock", kBom + "\xE0\xA1\xB0",
                   Line("     1 code points ( 100.00%)", "Arabic Extended-B"), 0},
        ReportCase{"LaterEmojiInItsBlock", "\xF0\x9F\xA9\xB0 \xF0\xB0\x80\x80",
                   Line("     1 code points ( 33.33%)", "Basic Latin") +
                       Line("     1 code points ( 33.33%)", "Symbols and Pictographs Extended-A") +
                       Line("     1 code points ( 33.33%)", "CJK Unified Ideographs Extension G"),
                   0},
        // The longest name of 15.0, 48 characters, whole.
        ReportCase{"LongestNameWhole", "\xF0\x91\xAA\xB0",
                   Line("     1 code points ( 100.00%)",
                        "Unified Canadian Aboriginal Syllabics Extended-A"),
                   0}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.label; });

// The same text in every encoding with a byte order mark gives the same report.
TEST(ChartStat, EveryMarkedEncodingGivesTheSameReport) {
    // The same text held once as UTF-32 for the encoders and once as UTF-8 with a byte order mark.
    // The UTF-8 run's report is the reference.
    const std::u32string text = U"Grüße, Ελλάδα! Привет 😀 日本 ∑ \U00020000.";
    const std::string utf8 = kBom + "Grüße, Ελλάδα! Привет 😀 日本 ∑ \U00020000.";
    TemporaryDirectory directory;
    ProgramRun expected = RunProgram(kChartStat, {directory.Write("utf8", utf8)});
    ASSERT_EQ(expected.exitCode, 0);
    // Checking for a Greek chart makes sure the reference is a real report, not an error, before
    // others are compared with it.
    ASSERT_NE(expected.output.find("\"Greek and Coptic\""), std::string::npos);

    using reference::ByteOrder;
    // Each entry pairs an encoder from tests/reference with a byte order. U+FEFF is prepended so
    // every file carries its own mark.
    const struct {
        const char* name;
        std::string (*encode)(std::u32string_view, ByteOrder);
        ByteOrder order;
    } encodings[] = {{"utf16le", reference::UTF16Bytes, ByteOrder::Little},
                     {"utf16be", reference::UTF16Bytes, ByteOrder::Big},
                     {"utf32le", reference::UTF32Bytes, ByteOrder::Little},
                     {"utf32be", reference::UTF32Bytes, ByteOrder::Big}};
    for (const auto& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        std::string file =
            directory.Write(encoding.name, encoding.encode(U"\uFEFF" + text, encoding.order));
        ProgramRun run = RunProgram(kChartStat, {file});
        EXPECT_EQ(run.output, expected.output);
        EXPECT_EQ(run.exitCode, 0);
    }
}

// The message is the same for each path and only the exit code tells them apart: 121 for an empty
// file, 212 for a directory, 205 for a missing path.
TEST(ChartStat, FilesThatCannotBeReadGiveTheirErrorNumber) {
    TemporaryDirectory directory;
    const struct {
        std::string path;
        int exitCode;
    } cases[] = {
        {directory.Write("empty", ""), 121},
        {directory.path(), 212},
        {directory.path() + "/missing", 205},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ProgramRun run = RunProgram(kChartStat, {c.path});
        EXPECT_EQ(run.output, "Can't access file: \"" + c.path + "\"\n");
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}

TEST(ChartStat, AFileTooLargeToHoldIsReadInChunksNotRefused) {
    // Past 2 GiB a file no longer fits 32-bit sizes; it is counted a chunk at a time. The
    // zero bytes end the text at once, as they would in a small file: no chart, exit 0.
    TemporaryDirectory directory;
    std::string file = directory.Write("large", "");
    // 2^31 + 16 = 2147483664 bytes, all zero, just past what a signed 32-bit size holds.
    std::filesystem::resize_file(file, (uint64_t{1} << 31) + 16);  // sparse: no disk used
    std::string small = directory.Write("small", std::string(16, '\0'));
    ProgramRun run = RunProgram(kChartStat, {file});
    // Sixteen zero bytes give the expected result, checked first to be an empty report with exit
    // 0.
    ProgramRun reference = RunProgram(kChartStat, {small});
    EXPECT_EQ(reference.output, "");
    EXPECT_EQ(reference.exitCode, 0);
    EXPECT_EQ(run.output, reference.output);
    EXPECT_EQ(run.exitCode, reference.exitCode);
}

// Without an argument the program prints its usage and exits 10, not 0.
TEST(ChartStat, WithoutAnArgumentItShowsItsUsage) {
    ProgramRun run = RunProgram(kChartStat, {});
    EXPECT_EQ(run.output, "Usage: " + kChartStat + " FILE/A\n");
    EXPECT_EQ(run.exitCode, 10);
}

TEST(ChartStat, WithoutTheLibraryItEndsWith122) {
    // A copy of the program far from the build's libs directory finds no library.
    TemporaryDirectory directory;
    std::string program = directory.path() + "/ChartStat";
    std::filesystem::copy_file(kChartStat, program);
    std::string file = directory.Write("hello", "Hello");
    // OVIX_LIBS points at a directory holding only the copy and the input, so no library can be
    // found there.
    ProgramRun run = RunProgram(program, {file}, {{"OVIX_LIBS", directory.path()}});
    EXPECT_EQ(run.output, "Unable to open Ovix-Library!\n");
    EXPECT_EQ(run.exitCode, 122);
}

// The Nth allocation of a run fails (OVIX_FAIL_ALLOCATION=N). ChartStat allocates the
// file information block, the text, a UTF-16 file's UTF-8 text, then the chart table.
// A binding that calls by registers allocates its interface before all of them.
struct OutOfMemoryCase {
    const char* label;
    std::string bytes;
    uint32_t allocation;  // counted from the program's first one of its own
    std::string output;   // "%s" stands for the file's path
    int exitCode;
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* out) {
    *out << c.label;
}

const std::string kUTF16Hi = std::string("\xFF\xFEH\0i\0", 6);

// OVIX_FAIL_ALLOCATION tells the program which allocation of the run fails.
ProgramRun RunFailingAllocation(const std::string& file, uint32_t allocation) {
    return RunProgram(kChartStat, {file}, {{"OVIX_FAIL_ALLOCATION", std::to_string(allocation)}});
}

// How many allocations opening the library takes: a failure of the first says so.
uint32_t OpeningAllocations(const std::string& file) {
    ProgramRun run = RunFailingAllocation(file, 1);
    if (run.output != "Unable to open Ovix-Library!\n") return 0;
    EXPECT_EQ(run.exitCode, 122);
    return 1;
}

class OutOfMemory : public ::testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(OutOfMemory, SaysSoAndEndsWith103) {
    const OutOfMemoryCase& c = GetParam();
    TemporaryDirectory directory;
    std::string file = directory.Write("input.txt", c.bytes);
    // The probe runs on the same file, so the shift matches this run.
    ProgramRun run = RunFailingAllocation(file, OpeningAllocations(file) + c.allocation);
    std::string expected = c.output;
    // Only the first "%s" is replaced by the file's path.
    if (size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, file);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exitCode, c.exitCode);
}

const std::string kNoAccess = "Can't access file: \"%s\"\n";
const std::string kNoChart = "Can't create character code chart...\n";

// For "Hello": allocation 1 is the file information, 2 the text, 3 the chart table, and 4 fails
// nothing, so the report prints with exit 0. For the UTF-16 "Hi", allocation 3 is the conversion
// and 4 the chart table.
INSTANTIATE_TEST_SUITE_P(
    ChartStat, OutOfMemory,
    ::testing::Values(OutOfMemoryCase{"FileInformation", "Hello", 1, kNoAccess, 103},
                      OutOfMemoryCase{"Text", "Hello", 2, kNoAccess, 103},
                      OutOfMemoryCase{"ChartTable", "Hello", 3, kNoChart, 103},
                      OutOfMemoryCase{"NothingMoreToAllocate", "Hello", 4,
                                      Line("     5 code points ( 100.00%)", "Basic Latin"), 0},
                      OutOfMemoryCase{"UTF16Conversion", kUTF16Hi, 3,
                                      "No success upon transcoding input file!\nRan out of RAM!\n",
                                      103},
                      OutOfMemoryCase{"ChartTableAfterConversion", kUTF16Hi, 4, kNoChart, 103}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

namespace {

// The usage text comes from a run with no argument and is asserted first. Each help word must then
// print it plus the help text on stdout, nothing on stderr, and exit 0 instead of usage's 10.
TEST(ChartStat, HelpWordsAloneShowTheUsageAndHelpAndSucceed) {
    const std::string usage = RunProgram(kChartStat, {}).output;
    ASSERT_EQ(usage, "Usage: " + kChartStat + " FILE/A\n");
    // Each literal is copied into a std::string, so concatenation and SCOPED_TRACE take it
    // directly.
    for (const std::string word : {"--help", "-h", "?"}) {
        SCOPED_TRACE(word);
        SeparateStreamsRun run = RunProgramWithStreams(kChartStat, {word});
        EXPECT_EQ(run.output,
                  usage +
                      "\nFILE - the text file whose code points are counted by code "
                      "chart;\n       - or * reads standard input.\n"
                      "\nWith more than one argument: " +
                      kChartStat +
                      " FILE/M/A,ALL/S,JSON/S,CSV/S,TOTAL/S,SORT/S,BARS/S,THREADS/N\n"
                      "\nFILE    - files and folders, each file counted and all of them summed;\n"
                      "          - once for standard input.\n"
                      "ALL     - the folders inside the folders named too.\n"
                      "JSON    - the report as one JSON document.\n"
                      "CSV     - the report as a header row and a row per file and chart.\n"
                      "BARS    - bars scaled to the terminal's width (COLUMNS sets it).\n"
                      "TOTAL   - the total alone (and the files that failed).\n"
                      "SORT    - charts with the largest count first.\n"
                      "THREADS - files counted at once; at most, and by default, the cores.\n"
                      "Exit code 10 when any file could not be counted whole.\n");
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exitCode, 0);
    }
    // rfind with position 0 tests only whether the version line starts with "ChartStat
    // VERSION.REVISION (".
    EXPECT_EQ(VersionLine(kChartStat).rfind("ChartStat " + std::to_string(OVIX_VERSION) + "." +
                                                std::to_string(OVIX_REVISION) + " (",
                                            0),
              0u)
        << VersionLine(kChartStat);
}

// The file named "-h" is passed by its full path, so it is read as a file, not taken as a help
// word. Its report is the reference for the standard-input forms and the FIFO.
TEST(ChartStat, StandardInputAFIFOAndAFileNamedLikeAWordCountAlike) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC";
    TemporaryDirectory directory;
    const std::string named = directory.Write("-h", text);
    const std::string report = RunProgram(kChartStat, {named}).output;
    ASSERT_NE(report.find("\"Basic Latin\""), std::string::npos);
    // Each form reads the same text from standard input and must give the same stdout, an empty
    // stderr and exit 0.
    for (const std::string path : {"-", "*", "/dev/stdin"}) {
        SCOPED_TRACE(path);
        SeparateStreamsRun run = RunProgramWithStreams(kChartStat, {path}, text);
        EXPECT_EQ(run.output, report);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exitCode, 0);
    }
    const std::string fifo = directory.path() + "/fifo";
    // FeedFIFO's thread writes into the FIFO while the program reads. It is joined only after the
    // run, because the writer cannot finish before a reader opens the FIFO.
    std::thread writer = FeedFIFO(fifo, text);
    ASSERT_TRUE(writer.joinable());
    ProgramRun run = RunProgram(kChartStat, {fifo});
    writer.join();
    EXPECT_EQ(run.output, report);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ChartStat, AReaderThatLeavesEarlyEndsNoRunBySignal) {
    // Every chart of the first planes once: a report far longer than the reader takes.
    std::string text;
    // Steps of 0x40 through plane 0, skipping the surrogate range. Values below 0x800 take the
    // two-byte branch and the rest the three-byte one.
    for (char32_t c = 0x20; c < 0x10000; c += 0x40) {
        if (c >= 0xD800 && c < 0xE000) continue;
        text += c < 0x800 ? std::string{static_cast<char>(0xC0 | (c >> 6)),
                                        static_cast<char>(0x80 | (c & 0x3F))}
                          : std::string{static_cast<char>(0xE0 | (c >> 12)),
                                        static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                        static_cast<char>(0x80 | (c & 0x3F))};
    }
    // The reader takes 10 bytes of stdout and leaves. The program must not be ended by a signal,
    // and its exit code must not be -1.
    SeparateStreamsRun run = RunProgramWithStreams(kChartStat, {"-"}, text, 10);
    EXPECT_EQ(run.output.size(), 10u);
    EXPECT_EQ(run.signal, 0);
    EXPECT_NE(run.exitCode, -1);
}

}  // namespace
