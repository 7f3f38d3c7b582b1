// OvixTest end to end: its fixed results, the file examination and the files it writes,
// compared byte for byte. The expected bytes are those of a little-endian machine: the
// first line names the layout, and 16-bit output is in the machine's order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/ovixtest/ovixtest_reports.h"
#include "tests/reference/byte_order.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf32_encode.h"
#include "tests/reference/utf8_encode.h"
#include "tests/support/run_program.h"

namespace {

// The program under test comes from a path fixed when the tests are built.
const std::string kOvixTest = OVIXTEST_PATH;
// The UTF-8 encoding of U+FEFF, the byte order mark that UTF-8 files open with and that written
// UTF-8 files are expected to begin with.
const std::string kBom = "\xEF\xBB\xBF";

// Longer than any run takes, short enough for a hang to fail the test rather than CI.
constexpr unsigned kDeadlineSeconds = 20;

// Every run gets no extra environment and the same deadline, so a hang fails the one test rather
// than stalling the suite.
ProgramRun RunOvixTest(const std::vector<std::string>& arguments) {
    return RunProgram(kOvixTest, arguments, {}, kDeadlineSeconds);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string& Golden() {
    // Read once and kept; a missing golden file reads as an empty string, which the first test
    // rejects before comparing.
    static const std::string golden = ReadAll(OVIXTEST_DATA "/no_arguments.golden");
    return golden;
}

// What every run prints before it turns to the file: the golden output without the usage.
std::string FixedResults() {
    // The search includes the newline before the usage, so the fixed results end without it and
    // each expected report's kExamining supplies that newline; with no usage found the result is
    // empty and every comparison built on it fails.
    size_t usage = Golden().find("\nYou may specify a Unicode encoded text file");
    return usage == std::string::npos ? std::string() : Golden().substr(0, usage);
}

using reference::ByteOrder;
using reference::UTF16Bytes;
using reference::UTF32Bytes;
using reference::UTF8;

// Files as they come with a byte order mark; 16-bit units pair above U+FFFF.
std::string MarkedUTF8(const std::u32string& text) {
    // The mark is the fixed UTF-8 bytes, unlike the wider forms below, whose mark is encoded with
    // the text.
    return kBom + UTF8(text);
}
std::string MarkedUTF16LE(const std::u32string& text) {
    // U+FEFF is put in front before encoding, so the mark takes the chosen byte order: FF FE for
    // little-endian, FE FF for big-endian.
    return UTF16Bytes(U"\uFEFF" + text, ByteOrder::Little);
}
std::string MarkedUTF16BE(const std::u32string& text) {
    return UTF16Bytes(U"\uFEFF" + text, ByteOrder::Big);
}
std::string MarkedUTF32LE(const std::u32string& text) {
    return UTF32Bytes(U"\uFEFF" + text, ByteOrder::Little);
}
std::string MarkedUTF32BE(const std::u32string& text) {
    return UTF32Bytes(U"\uFEFF" + text, ByteOrder::Big);
}

// "%F" in a report stands for the examined file, "%D" for the destination.
std::string Fill(std::string text, const std::string& file, const std::string& dest = "") {
    // Each mark is replaced at every place it occurs, two characters at a time; with the default
    // empty destination any "%D" is simply removed.
    for (auto [mark, value] : {std::pair{"%F", file}, std::pair{"%D", dest}}) {
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 2, value);
    }
    return text;
}


std::string EncodedAs(const std::string& name) {
    // The file's name is left as "%F" because the temporary path is known only when the test runs;
    // Fill puts it in.
    return "File \"%F\" was encoded using \"" + name + "\" encoding scheme!\n";
}

// Like the encoding line, this keeps "%F" for the examined file, so the count is checked together
// with the name it reports.
std::string Counted(int count) {
    return "Number of code points in source (\"%F\"): " + std::to_string(count) + "\n";
}

// Expected after the encoding line for big-endian sources only, since the expected bytes assume a
// little-endian machine.
const std::string kRearranged =
    "Rearranged byte order for input (endianess of this machine differs to encoding used for "
    "source file)!\n";
// Both this and kNotUTF8 begin with a newline, so each follows the count line with an empty line
// between them.
const std::string kNoFormat = "\nYou didn't specify the output format: either UTF-8 or UTF-16!\n";
const std::string kNotUTF8 =
    "\nIn order to display code points you have to transcode this file to UTF-8 first!\n";

TEST(OvixTest, WithoutArgumentsItPrintsTheFixedResultsAndTheUsage) {
    ASSERT_FALSE(Golden().empty());
    ProgramRun run = RunOvixTest({});
    EXPECT_EQ(run.output, Golden());
    EXPECT_EQ(run.exitCode, 0);
}

TEST(OvixTest, WithoutTheLibraryItEndsWith122) {
    // A copy of the program far from the build's libs directory finds no library.
    TemporaryDirectory directory;
    std::string program = directory.path() + "/OvixTest";
    std::filesystem::copy_file(kOvixTest, program);
    // OVIX_LIBS names the scratch directory, which holds nothing but the copied program, so this
    // run has no library to open and must stop with 122 after one line.
    ProgramRun run = RunProgram(program, {}, {{"OVIX_LIBS", directory.path()}});
    EXPECT_EQ(run.output, "Unable to open Ovix-Library!\n");
    EXPECT_EQ(run.exitCode, 122);
}

// One file examined with its arguments; label names the generated test and bytes are the file's
// whole content, zero bytes included.
struct ExaminationCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> more;  // the arguments after the file
    std::string report;             // what follows the fixed results
};

// Google Test calls this overload to show a failing parameter, so a failure names its label
// instead of dumping raw bytes.
void PrintTo(const ExaminationCase& c, std::ostream* out) {
    *out << c.label;
}

class Examination : public ::testing::TestWithParam<ExaminationCase> {};

TEST_P(Examination, IsReportedExactly) {
    TemporaryDirectory directory;
    std::string file = directory.Write("input.txt", GetParam().bytes);
    std::vector<std::string> arguments{file};
    arguments.insert(arguments.end(), GetParam().more.begin(), GetParam().more.end());
    ProgramRun run = RunOvixTest(arguments);
    // The whole output must match: fixed results, banner, then the case's report with "%F"
    // replaced by the temporary file's path.
    EXPECT_EQ(run.output, FixedResults() + kExamining + Fill(GetParam().report, file));
    EXPECT_EQ(run.exitCode, 0);
}

// Nine code points: one of each UTF-8 length, then ASCII.
const std::u32string kNine = U"a\u00E9\u20AC\U0001F600bcdef";
// The literal is split because a hex escape takes every hex digit after it, and b, c, d, e and f
// all are; joined, "\x80bcdef" would be read as one escape.
const std::string kNineUTF8 =
    "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
    "bcdef";
// Listed code points come eight to a line, each followed by a space; the ninth, U+0066, starts a
// line of its own.
const std::string kEightListed = "U+0061 U+00E9 U+20AC U+1F600 U+0062 U+0063 U+0064 U+0065 \n";

// In the Latin-1 case the explicit length 8 keeps the bytes after the zero, which a plain literal
// would cut off; the count of 5 is G, r, ü, ß, e, up to the zero. A substring of 14 bytes is a, é,
// €, the emoji (1+2+3+4 = 10) plus "bcde", eight code points that fill one line and leave an empty
// one. "CPX" is not taken as CP, and a format given without TO is read as the destination followed
// by a format.
INSTANTIATE_TEST_SUITE_P(
    OvixTest, Examination,
    ::testing::Values(
        ExaminationCase{"UTF8WithMark", kBom + kNineUTF8, {}, EncodedAs("UTF-8") + Counted(9)},
        ExaminationCase{
            "UTF8WithoutMark", kNineUTF8, {}, EncodedAs("UTF-8 by guessing") + Counted(9)},
        ExaminationCase{"UTF16LittleEndian",
                        MarkedUTF16LE(kNine),
                        {},
                        EncodedAs("UTF-16 LE (Intel/AMD)") + Counted(9)},
        ExaminationCase{"UTF16BigEndianIsRearranged",
                        MarkedUTF16BE(kNine),
                        {},
                        EncodedAs("UTF-16 BE (Motorola)") + kRearranged + Counted(9)},
        ExaminationCase{"UTF32LittleEndian",
                        MarkedUTF32LE(kNine),
                        {},
                        EncodedAs("UTF-32 LE (Intel/AMD)") + Counted(9)},
        ExaminationCase{"UTF32BigEndianIsRearranged",
                        MarkedUTF32BE(kNine),
                        {},
                        EncodedAs("UTF-32 BE (Motorola)") + kRearranged + Counted(9)},
        ExaminationCase{"Latin1CountsBytesUpToAZero",
                        std::string("Gr\xFC\xDF"
                                    "e\0xy",
                                    8),
                        {},
                        EncodedAs("LATIN-1 by guessing") + Counted(5)},
        ExaminationCase{"Ascii", "Hello", {}, EncodedAs("ASCII by guessing") + Counted(5)},
        ExaminationCase{"UnknownEndsAfterItsName",
                        "\xC3\xBC and \xFC",
                        {"TO", "x", "UTF-8"},
                        EncodedAs("unknown")},
        ExaminationCase{"OnlyAMarkCountsNothing", kBom, {"CP"}, EncodedAs("UTF-8")},
        ExaminationCase{"EmptyFile", "", {}, kCannotRead},
        ExaminationCase{
            "NineCodePointsListed",
            kBom + kNineUTF8,
            {"CP"},
            EncodedAs("UTF-8") + Counted(9) + "Code points:\n" + kEightListed + "U+0066 \n"},
        ExaminationCase{
            "EightCodePointsLeaveAnEmptyLine",
            kNineUTF8.substr(0, 14),
            {"cp"},
            EncodedAs("UTF-8 by guessing") + Counted(8) + "Code points:\n" + kEightListed + "\n"},
        ExaminationCase{"CodePointsOnlyForUTF8",
                        "Hello",
                        {"Cp", "x", "UTF-8"},
                        EncodedAs("ASCII by guessing") + Counted(5) + kNotUTF8},
        ExaminationCase{"KeywordIsExactlyTwoLetters",
                        "Hello",
                        {"CPX"},
                        EncodedAs("ASCII by guessing") + Counted(5) + kNoFormat},
        ExaminationCase{"NoFormat",
                        "Hello",
                        {"TO", "out"},
                        EncodedAs("ASCII by guessing") + Counted(5) + kNoFormat},
        ExaminationCase{"UnknownFormat",
                        "Hello",
                        {"out", "UTF-7"},
                        EncodedAs("ASCII by guessing") + Counted(5) + kNoFormat},
        ExaminationCase{"DestinationThatCannotBeCreated",
                        "Hello",
                        {"/nonexistent/dir/out", "UTF-8"},
                        EncodedAs("ASCII by guessing") + Counted(5) +
                            "Destination filename = \"/nonexistent/dir/out\"\n"
                            "Cannot create destination file \"/nonexistent/dir/out\"!\n"}),
    [](const ::testing::TestParamInfo<ExaminationCase>& info) { return info.param.label; });

// Three paths that cannot be read as a text: a FIFO with no writer, a directory and a name that
// does not exist.
TEST(OvixTest, FilesThatCannotBeReadEndTheExamination) {
    TemporaryDirectory directory;
    std::string fifo = directory.path() + "/fifo";
    // The FIFO is made with mode 0600 so the test's own user can open it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO that no writer opens is not waited for without end.
    for (const std::string& path : {fifo, directory.path(), directory.path() + "/missing"}) {
        SCOPED_TRACE(path);
        ProgramRun run = RunOvixTest({path, "TO", directory.path() + "/out", "UTF-8"});
        EXPECT_EQ(run.output, FixedResults() + kExamining + kCannotRead);
        EXPECT_EQ(run.exitCode, 0);
    }
    // None of the three runs may create the destination, since each stops before writing.
    EXPECT_FALSE(std::filesystem::exists(directory.path() + "/out"));
}

TEST(OvixTest, NoFormatCreatesNoFile) {
    TemporaryDirectory directory;
    std::string file = directory.Write("input.txt", "Hello");
    std::string dest = directory.path() + "/out";
    // TO and a destination but no format: the run must report the missing format and stop there.
    ProgramRun run = RunOvixTest({file, "TO", dest});
    EXPECT_EQ(run.output, FixedResults() + kExamining +
                              Fill(EncodedAs("ASCII by guessing") + Counted(5), file) + kNoFormat);
    EXPECT_FALSE(std::filesystem::exists(dest));
}

// Like ExaminationCase, but the report starts after the count line, and written holds the exact
// bytes expected in the destination.
struct WriteCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> more;  // "%D" stands for the destination
    std::string report;             // what follows the count
    std::string written;            // the destination's bytes
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.label;
}

class Writing : public ::testing::TestWithParam<WriteCase> {};

// The line every run that writes a copy prints first; "%D" is later replaced by the destination
// path.
std::string Destination() {
    return "Destination filename = \"%D\"\n";
}

// A run on a file of these bytes with the arguments after it, "%D" among them standing
// for a destination in the same scratch directory.
struct CopyRun {
    // The directory is declared first so it is built before file and dest, whose initializers
    // write into it and take its path; members are built in declaration order.
    TemporaryDirectory directory;
    std::string file;
    std::string dest;
    ProgramRun run;

    CopyRun(const std::string& bytes, const std::vector<std::string>& more)
        : file(directory.Write("input.txt", bytes)), dest(directory.path() + "/out.txt") {
        std::vector<std::string> arguments{file};
        // Only "%D" is replaced in the arguments; any "%F" would be removed, since the file name
        // passed is empty.
        for (const std::string& argument : more) arguments.push_back(Fill(argument, "", dest));
        run = RunOvixTest(arguments);
    }
};

TEST_P(Writing, GivesTheExactBytes) {
    CopyRun copy(GetParam().bytes, GetParam().more);
    const std::string& file = copy.file;
    const std::string& dest = copy.dest;
    const ProgramRun& run = copy.run;

    // The count line varies with the text, so the report is compared only from the line after it;
    // the assertion stops the test before a missing count could be used as an offset.
    size_t count = run.output.find("Number of code points in source");
    ASSERT_NE(count, std::string::npos) << run.output;
    std::string report = run.output.substr(run.output.find('\n', count) + 1);
    EXPECT_EQ(report, Fill(Destination() + GetParam().report, file, dest));
    // A destination that was never created reads as an empty string and fails against any expected
    // bytes.
    EXPECT_EQ(ReadAll(dest), GetParam().written);
    EXPECT_EQ(run.exitCode, 0);
}

const std::string kUTF32Fallback =
    "Destination format UTF-32 not supported, using UTF-16 instead!\n";

// Long enough for several chunks of every size, with characters of every UTF-8 length.
std::u32string LongText() {
    std::u32string text;
    // Each round is G, r, ü, ß, e, space, €, space, emoji, !, space: 11 code points, 18 UTF-8
    // bytes and 12 UTF-16 units, so 40 rounds give 440 code points, 720 bytes and 480 units.
    for (int i = 0; i < 40; ++i) text += U"Gr\u00FC\u00DFe \u20AC \U0001F600! ";
    return text;
}

// 63 ASCII bytes put the 64-byte boundary after the euro sign's first byte; 62 units put
// the 64-unit boundary between the halves of a surrogate pair.
const std::u32string kSplitAt64 = std::u32string(63, U'a') + U"\u20AC" + std::u32string(70, U'b');
// Written with a mark, as the case using it is, the emoji's surrogate pair comes after 64 units:
// the mark and 63 'a'.
const std::u32string kPairAt64 = std::u32string(63, U'a') + U"\U0001F600" + U"z";

std::string Latin1Text() {
    std::string bytes;
    // Odd positions take a letter, even positions a byte from 0xA0 to 0xFE: i = 0 gives 0xA0, i =
    // 1 gives 'b', i = 2 gives 0xA2. No byte is zero and no mark is added, so the file is examined
    // as guessed Latin-1.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i % 2 ? 'a' + i % 26 : 0xA0 + i % 96);
    return bytes;
}

std::string Latin1AsUTF8() {
    std::u32string text;
    // Each Latin-1 byte is the code point of the same value, so encoding them as UTF-8 gives the
    // expected copy; 0xA0 becomes C2 A0.
    for (unsigned char byte : Latin1Text()) text += static_cast<char32_t>(byte);
    return UTF8(text);
}

// A conversion that says nothing beyond the destination's name.
WriteCase Converts(const char* label, std::string bytes, std::string format, std::string written) {
    // The TO keyword is used and the report is empty, so only the destination line is expected
    // after the count.
    return {label, std::move(bytes), {"TO", "%D", std::move(format)}, "", std::move(written)};
}

// Outputs are always little-endian UTF-16 or marked UTF-8, whatever the source's order. A UTF-32
// format is written as UTF-16 with a notice. Latin-1 into UTF-16 writes only the mark. In the
// damaged case only 64 of the 100 'a' before the stray byte reach the destination.
INSTANTIATE_TEST_SUITE_P(
    OvixTest, Writing,
    ::testing::Values(
        Converts("UTF8ToUTF8", MarkedUTF8(LongText()), "UTF-8", MarkedUTF8(LongText())),
        WriteCase{"LowerCaseFormatWithoutKeyword",
                  UTF8(LongText()),
                  {"%D", "utf-8"},
                  "",
                  MarkedUTF8(LongText())},
        WriteCase{"KeywordInLowerCase", "Hello", {"to", "%D", "utf8"}, "", MarkedUTF8(U"Hello")},
        Converts("AsciiToUTF16", "Hello", "UTF16", MarkedUTF16LE(U"Hello")),
        Converts("UTF8ToUTF16", MarkedUTF8(LongText()), "UTF-16", MarkedUTF16LE(LongText())),
        Converts("UTF8ToUTF16SplitAt64Bytes", UTF8(kSplitAt64), "UTF-16",
                 MarkedUTF16LE(kSplitAt64)),
        Converts("UTF16LittleEndianToUTF8", MarkedUTF16LE(LongText()), "UTF-8",
                 MarkedUTF8(LongText())),
        Converts("UTF16BigEndianToUTF8", MarkedUTF16BE(LongText()), "UTF-8",
                 MarkedUTF8(LongText())),
        Converts("UTF16PairSplitAt64Units", MarkedUTF16LE(kPairAt64), "UTF-8",
                 MarkedUTF8(kPairAt64)),
        Converts("UTF16BigEndianToUTF16", MarkedUTF16BE(LongText()), "UTF-16",
                 MarkedUTF16LE(LongText())),
        Converts("UTF32ToUTF8", MarkedUTF32LE(LongText()), "UTF-8", MarkedUTF8(LongText())),
        Converts("UTF32ToUTF16", MarkedUTF32BE(LongText()), "UTF-16", MarkedUTF16LE(LongText())),
        WriteCase{"UTF32FormatIsWrittenAsUTF16",
                  MarkedUTF32LE(LongText()),
                  {"TO", "%D", "UTF-32"},
                  kUTF32Fallback,
                  MarkedUTF16LE(LongText())},
        Converts("Latin1ToUTF8", Latin1Text(), "UTF-8", kBom + Latin1AsUTF8()),
        WriteCase{"Latin1ToUTF16KeepsOnlyTheMark",
                  Latin1Text(),
                  {"TO", "%D", "UTF-16"},
                  "LATIN-1 text files cannot be transcoded to UTF-16 on the fly - they need to be "
                  "transcoded to UTF-8 first!\n",
                  MarkedUTF16LE(U"")},
        WriteCase{"DamagedUTF8ToUTF16",
                  kBom + std::string(100, 'a') + "\x80" + "bc",
                  {"TO", "%D", "UTF-16"},
                  "Error transcoding UTF-8 to UTF-16!\n",
                  MarkedUTF16LE(std::u32string(64, U'a'))}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.label; });

// Copies of texts that count no code point: an empty text behind its mark, a mark
// followed only by stray trail bytes, a text that begins with a zero. Asked for a copy,
// a run writes one or says why not, and says so when the count stops short of the copy.
struct CopyCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> more;       // "%D" stands for the destination
    std::string report;                  // what follows the fixed results
    // When empty, the test checks instead that the run left no destination file.
    std::optional<std::string> written;  // the destination's bytes; none: no file
};

void PrintTo(const CopyCase& c, std::ostream* out) {
    *out << c.label;
}

class CopyOfUncountedText : public ::testing::TestWithParam<CopyCase> {};

// Unlike Writing, the whole output is compared from the fixed results on, since these reports
// differ before the destination line too.
TEST_P(CopyOfUncountedText, IsWrittenOrExplained) {
    CopyRun copy(GetParam().bytes, GetParam().more);
    const std::string& file = copy.file;
    const std::string& dest = copy.dest;
    const ProgramRun& run = copy.run;
    EXPECT_EQ(run.output, FixedResults() + kExamining + Fill(GetParam().report, file, dest));
    // A case with bytes expects exactly those bytes; one without requires the destination to be
    // absent.
    if (GetParam().written) {
        EXPECT_EQ(ReadAll(dest), *GetParam().written);
    } else {
        EXPECT_FALSE(std::filesystem::exists(dest));
    }
    EXPECT_EQ(run.exitCode, 0);
}

// Printed when a zero code point stopped the count but the copy went on to the text's end.
const std::string kZeroInside =
    "Source text contains a zero character - code points counted up to it, but the whole "
    "text was written!\n";

// A zero code point ahead of the text, so the count stops at 0 while the copy still holds every
// code point.
std::u32string WithZeroFirst(const std::u32string& text) {
    return std::u32string(1, U'\0') + text;
}

// A mark with no text, with or without TO, counts 0 and still writes the mark; stray trail bytes
// count 0, are reported as a transcoding error and leave only the mark. A zero keeps its place in
// every output format, and in "Hi\0yo" the count is 2 while all five bytes are written.
INSTANTIATE_TEST_SUITE_P(
    OvixTest, CopyOfUncountedText,
    ::testing::Values(CopyCase{"MarkOnlyToUTF8IsTheMark",
                               kBom,
                               {"TO", "%D", "UTF-8"},
                               EncodedAs("UTF-8") + Counted(0) + Destination(),
                               kBom},
                      CopyCase{"MarkOnlyToUTF16IsTheMark",
                               kBom,
                               {"%D", "UTF-16"},
                               EncodedAs("UTF-8") + Counted(0) + Destination(),
                               MarkedUTF16LE(U"")},
                      CopyCase{"UTF32MarkOnlyToUTF8IsTheMark",
                               MarkedUTF32LE(U""),
                               {"TO", "%D", "UTF-8"},
                               EncodedAs("UTF-32 LE (Intel/AMD)") + Counted(0) + Destination(),
                               kBom},
                      CopyCase{"MarkOnlyWithoutFormat",
                               kBom,
                               {"TO", "%D"},
                               EncodedAs("UTF-8") + Counted(0) + kNoFormat,
                               std::nullopt},
                      CopyCase{"OnlyDamagedBytesToUTF8",
                               kBom + "\x80\xBF\x80",
                               {"TO", "%D", "UTF-8"},
                               EncodedAs("UTF-8") + Counted(0) + Destination() +
                                   "Error transcoding UTF-8 to UTF-8!\n",
                               kBom},
                      CopyCase{"OnlyDamagedBytesToUTF16",
                               kBom + "\x80\xBF\x80",
                               {"TO", "%D", "UTF-16"},
                               EncodedAs("UTF-8") + Counted(0) + Destination() +
                                   "Error transcoding UTF-8 to UTF-16!\n",
                               MarkedUTF16LE(U"")},
                      CopyCase{"LeadingZeroToUTF8",
                               kBom + std::string("\0Hi", 3),
                               {"TO", "%D", "UTF-8"},
                               EncodedAs("UTF-8") + Counted(0) + Destination() + kZeroInside,
                               kBom + std::string("\0Hi", 3)},
                      CopyCase{"LeadingZeroToUTF16",
                               kBom + std::string("\0Hi", 3),
                               {"TO", "%D", "UTF-16"},
                               EncodedAs("UTF-8") + Counted(0) + Destination() + kZeroInside,
                               MarkedUTF16LE(WithZeroFirst(U"Hi"))},
                      CopyCase{"LeadingZeroUTF16BigEndianToUTF8",
                               MarkedUTF16BE(WithZeroFirst(U"Hi")),
                               {"TO", "%D", "UTF-8"},
                               EncodedAs("UTF-16 BE (Motorola)") + kRearranged + Counted(0) +
                                   Destination() + kZeroInside,
                               kBom + std::string("\0Hi", 3)},
                      CopyCase{"LeadingZeroUTF32ToUTF16",
                               MarkedUTF32LE(WithZeroFirst(U"Hi")),
                               {"TO", "%D", "UTF-16"},
                               EncodedAs("UTF-32 LE (Intel/AMD)") + Counted(0) + Destination() +
                                   kZeroInside,
                               MarkedUTF16LE(WithZeroFirst(U"Hi"))},
                      CopyCase{"ZeroInsideCountsUpToIt",
                               kBom + std::string("Hi\0yo", 5),
                               {"TO", "%D", "UTF-8"},
                               EncodedAs("UTF-8") + Counted(2) + Destination() + kZeroInside,
                               kBom + std::string("Hi\0yo", 5)}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.label; });

// A high surrogate as the text's last unit has no partner to wait for.
TEST(OvixTest, LoneHighSurrogateAtTheEndIsDropped) {
    TemporaryDirectory directory;
    // The two bytes are the little-endian unit 0xD83D, a high surrogate with nothing after it.
    std::string file = directory.Write("input.txt", MarkedUTF16LE(U"ab") + "\x3D\xD8");
    std::string dest = directory.path() + "/out.txt";
    ProgramRun run = RunOvixTest({file, "TO", dest, "UTF-8"});
    EXPECT_EQ(run.exitCode, 0);
    // Only "ab" follows the mark: the unpaired surrogate is left out, and no error stops the run.
    EXPECT_EQ(ReadAll(dest), kBom + "ab");
}

TEST(OvixTest, AMarkThatCannotBeWrittenEndsTheWriting) {
    // Writing to /dev/full fails for lack of space even though it opens, so the run gets as far as
    // writing the mark.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TemporaryDirectory directory;
    std::string file = directory.Write("input.txt", "Hello");
    ProgramRun run = RunOvixTest({file, "TO", "/dev/full", "UTF-16"});
    EXPECT_EQ(run.output, FixedResults() + kExamining +
                              Fill(EncodedAs("ASCII by guessing") + Counted(5) + Destination() +
                                       "Unable to write BOM - disk error?!?\n",
                                   file, "/dev/full"));
    EXPECT_EQ(run.exitCode, 0);
}

// The Nth allocation of a run fails (OVIX_FAIL_ALLOCATION=N). Before the file OvixTest
// allocates nothing; reading the file takes its information block, then the text.
TEST(OvixTest, AFileWithoutMemoryToHoldItEndsTheExamination) {
    TemporaryDirectory directory;
    std::string file = directory.Write("hello", "Hello");
    // Failing the first or second allocation, the information block or the text, must end the run
    // with the cannot-read line, as a missing file does.
    for (const char* allocation : {"1", "2"}) {
        SCOPED_TRACE(allocation);
        ProgramRun run =
            RunProgram(kOvixTest, {file}, {{"OVIX_FAIL_ALLOCATION", allocation}}, kDeadlineSeconds);
        EXPECT_EQ(run.output, FixedResults() + kExamining + kCannotRead);
        EXPECT_EQ(run.exitCode, 0);
    }
    // With the third allocation failing, the file has been read, so the examination still reaches
    // the count of 5 code points; only that line is looked for.
    ProgramRun run =
        RunProgram(kOvixTest, {file}, {{"OVIX_FAIL_ALLOCATION", "3"}}, kDeadlineSeconds);
    EXPECT_NE(run.output.find("Number of code points in source (\"" + file + "\"): 5\n"),
              std::string::npos);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace

namespace {

TEST(OvixTest, HelpWordsAloneShowTheUsageAndSucceed) {
    const std::string withoutFile = RunOvixTest({}).output;
    // Each help word alone must print the usage without examining a file.
    for (const std::string word : {"--help", "-h", "?"}) {
        SCOPED_TRACE(word);
        SeparateStreamsRun run = RunProgramWithStreams(kOvixTest, {word});
        ASSERT_NE(run.output.find("You may specify a Unicode encoded text file"),
                  std::string::npos);
        // The same usage the run without a file ends with, without the built-in tests.
        EXPECT_EQ(withoutFile.substr(withoutFile.size() - run.output.size()), run.output);
        EXPECT_EQ(run.output.find(kExamining), std::string::npos);
        EXPECT_EQ(run.exitCode, 0);
    }
    const std::string version = VersionLine(kOvixTest);
    // The version line is compared only up to its first '(' and must carry the name, the version
    // and revision from the library header, and a space.
    EXPECT_EQ(version.substr(0, version.find('(')),
              "OvixTest " + std::to_string(OVIX_VERSION) + "." + std::to_string(OVIX_REVISION) + " ");
}

TEST(OvixTest, StandardInputAFIFOAndAFileNamedLikeAWordAreExaminedAlike) {
    const std::string text = "Hello w\xC3\xB6rld";
    TemporaryDirectory directory;
    // A file named "-h", like a help word, must still be examined; its report is the one every
    // other source is checked against.
    const std::string named = directory.Write("-h", text);
    const std::string report = RunOvixTest({named, "CP"}).output;
    ASSERT_NE(report.find(kExamining), std::string::npos);
    // "-", "*" and "/dev/stdin" read the same text from standard input; the report must differ
    // only in the name printed.
    for (const std::string path : {"-", "*", "/dev/stdin"}) {
        SCOPED_TRACE(path);
        SeparateStreamsRun run = RunProgramWithStreams(kOvixTest, {path, "CP"}, text);
        EXPECT_EQ(run.output, Renamed(report, named, path));
        EXPECT_EQ(run.exitCode, 0);
    }
    const std::string fifo = directory.path() + "/fifo-in";
    // The writer thread opens the FIFO and feeds it while the run reads it; the test asserts the
    // thread started before running.
    std::thread writer = FeedFIFO(fifo, text);
    ASSERT_TRUE(writer.joinable());
    ProgramRun run = RunOvixTest({fifo, "CP"});
    // Joined only after the run, since the writer cannot finish until the run has opened the FIFO
    // and read it.
    writer.join();
    EXPECT_EQ(run.output, Renamed(report, named, fifo));
    EXPECT_EQ(run.exitCode, 0);
}

TEST(OvixTest, AReaderThatLeavesEarlyEndsNoRunBySignal) {
    // No input, and the reader stops after 10 bytes of output, as the size check shows.
    SeparateStreamsRun run = RunProgramWithStreams(kOvixTest, {}, "", 10);
    EXPECT_EQ(run.output.size(), 10u);
    // Writing to a reader that has left must not end the run by a signal such as SIGPIPE; it must
    // still exit with code 0.
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
