// The Transcoder end to end: small files in, exact output, exit code and destination out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

const std::string kTranscoder = TRANSCODER_PATH;
const std::string kBom = "\xEF\xBB\xBF";
const std::string kUTF16Bom = "\xFF\xFE";
const std::string kBadType = "INTYPE / OUTTYPE: bad template\n";

// One run of the Transcoder: what to feed it and everything it must print, return and leave
// behind.
struct RunCase {
    const char* label;
    std::string source;              // written to "src"
    std::vector<std::string> extra;  // arguments after "src dst"
    // Everything the run prints, with the temporary directory removed from file names.
    std::string output;
    // 0 on a clean run; 10 on any error and also on warnings such as replaced sequences or
    // characters.
    int exitCode;
    std::optional<std::string> destination;  // none: "dst" must not exist
};

// gtest prints a parameter with this on failure, so a failing case shows its label rather than raw
// bytes; these suites have no name generator and are still named by index.
void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.label;
}

class TranscoderRun : public ::testing::TestWithParam<RunCase> {};

// Writes the case's source as "src", passes "src dst" then the extra arguments in their given
// order, and checks the three results: the printed messages, the exit code, and the destination's
// bytes or its absence.
TEST_P(TranscoderRun, PrintsWritesAndEndsExactly) {
    const RunCase& c = GetParam();
    TemporaryDirectory directory;
    std::string source = directory.Write("src", c.source);
    std::string destination = directory.path() + "/dst";
    std::vector<std::string> arguments = {source, destination};
    // The extras follow the two file names because later positional words fill TAB and LINELENGTH,
    // so their order is part of the case.
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    ProgramRun run = RunProgram(kTranscoder, arguments);

    // Messages name files by their full temporary path; taking the directory out lets each case
    // expect plain "src".
    const std::string output = directory.Unrooted(run.output);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (c.destination) {
        EXPECT_EQ(ReadWholeFile(destination), *c.destination);
    } else {
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
    // Every case, including the failing ones, also checks that the source bytes are unchanged
    // after the run.
    EXPECT_EQ(ReadWholeFile(source), c.source) << "the source is never touched";
}

// What VERBOSE prints for a source guessed as ASCII, where no conversion to UTF-8 is announced.
const std::string kVerboseAscii =
    "Source file \"src\" was encoded using \"ASCII by guessing\" encoding scheme!\n"
    "Successful transcoding of input file.\n";
// The closing line of every verbose run whose destination stays UTF-8.
const std::string kUTF8Written = "Successful transcoding UTF-8 to UTF-8 ?!?!\n";
const std::string kFFFD = "\xEF\xBF\xBD";

// Builds the warning for replaced ill-formed input, using the singular only when count is 1. first
// is a 0-based offset from the start of the file, mark included: with a 2-byte mark, a 2-byte unit
// and a 2-byte unit before the stray byte, DamageLine(1, 6) names byte 6.
std::string DamageLine(int count, int first) {
    return "*WARNING*: Replaced " + std::to_string(count) + " ill-formed sequence" +
           (count == 1 ? "" : "s") + " in source file \"src\", the first at byte " +
           std::to_string(first) + "!\n";
}

// Argument parsing: every rejected template prints kBadType, exits 10 and creates no destination.
INSTANTIATE_TEST_SUITE_P(
    Arguments, TranscoderRun,
    ::testing::Values(
        RunCase{"IsoPartTwelve", "x", {"INTYPE=ISO-8859-12"}, kBadType, 10, std::nullopt},
        RunCase{"IsoPartZero", "x", {"INTYPE=ISO-8859-0"}, kBadType, 10, std::nullopt},
        RunCase{"IsoPartSeventeen", "x", {"I", "ISO-8859-17"}, kBadType, 10, std::nullopt},
        RunCase{"IsoPartMissing", "x", {"INTYPE=ISO-8859-"}, kBadType, 10, std::nullopt},
        RunCase{"NotAnIsoName", "x", {"INTYPE=Latin-2"}, kBadType, 10, std::nullopt},
        RunCase{"BadOutType", "x", {"OUTTYPE=ISO-8859-12"}, kBadType, 10, std::nullopt},
        RunCase{
            "LowerCasePrefixAndTrailingText", "\xA1", {"INTYPE=iso-8859-2x"}, "", 0, "\xC4\x84"},
        // Positions after FROM and TO fill TAB and LINELENGTH, then there is no room.
        RunCase{"TooManyArguments",
                "x",
                {"4", "60", "more"},
                "wrong number of arguments\n",
                10,
                std::nullopt},
        RunCase{"BadNumber", "x", {"TAB=x"}, "bad number\n", 10, std::nullopt}));

// How the source encoding is found or forced, and how malformed input is repaired.
INSTANTIATE_TEST_SUITE_P(
    Sources, TranscoderRun,
    ::testing::Values(
        RunCase{"VerboseAscii", "plain\n", {"VERBOSE"}, kVerboseAscii + kUTF8Written, 0, "plain\n"},
        RunCase{"VerboseLatin1",
                "caf\xE9",
                {"VERBOSE"},
                "Source file \"src\" was encoded using \"LATIN-1 by guessing\" encoding scheme!\n"
                "Transcoding Latin-1 to UTF-8.\n"
                "Successful transcoding of input file.\n" +
                    kUTF8Written,
                0,
                "caf\xC3\xA9"},
        RunCase{"UTF8MarkIsDropped",
                kBom + "\xC3\xA9",
                {"VERBOSE"},
                "Source file \"src\" was encoded using \"UTF-8\" encoding scheme!\n"
                "Stripping BOM from source file\n"
                "Successful transcoding of input file.\n" +
                    kUTF8Written,
                0,
                "\xC3\xA9"},
        // A byte too few for a unit at the end is no character of the source: U+FFFD.
        RunCase{"UTF16WithOddTail",
                kUTF16Bom + std::string("A\0\xAC\x20", 4) + "B",
                {},
                DamageLine(1, 6),
                10,
                "A\xE2\x82\xAC" + kFFFD},
        RunCase{"UTF32WithOddTail",
                std::string("\xFF\xFE\0\0A\0\0\0", 8) + "BB",
                {"VERBOSE"},
                "Source file \"src\" was encoded using \"UTF-32 LE (Intel/AMD)\" encoding scheme!\n"
                "Stripping BOM from source file\n"
                "Transcoding UTF-32 to UTF-8.\n"
                "Successful transcoding of input file.\n" +
                    DamageLine(1, 8) + kUTF8Written,
                10,
                "A" + kFFFD},
        RunCase{
            "UTF16BigEndian", std::string("\xFE\xFF\0A\x20\xAC", 6), {}, "", 0, "A\xE2\x82\xAC"},
        // A lone high surrogate neither ends the conversion early nor passes: U+FFFD, and
        // the rest of the text follows it.
        RunCase{"LoneSurrogateIsReplaced",
                kUTF16Bom + std::string("A\0\0\xD8"
                                        "B\0",
                                        6),
                {},
                DamageLine(1, 4),
                10,
                "A" + kFFFD + "B"},
        RunCase{"OnlyAMark",
                kBom,
                {},
                "Error transcoding source file \"src\" to UTF-8!\nTerminating.\n",
                10,
                std::nullopt},
        RunCase{"Empty",
                "",
                {},
                "Unable to read in file \"src\" - file is not an object\n",
                10,
                std::nullopt},
        RunCase{"UnknownBytesAreReplacedInUTF8Mode",
                "\xC3\xA9\xFF\x80",
                {},
                DamageLine(2, 2),
                10,
                "\xC3\xA9" + kFFFD + kFFFD}));

// Forcing the source to be read one byte per character with SBCS or INTYPE.
INSTANTIATE_TEST_SUITE_P(
    SingleByteSources, TranscoderRun,
    ::testing::Values(
        // Guessed UTF-8 read as single bytes: each byte of the sequence is a character.
        RunCase{"SbcsSplitsSequences",
                "caf\xC3\xA9",
                {"SBCS"},
                "*WARNING*: Destination encoding should be set to Latin-1!\n",
                0,
                "caf\xC3\x83\xC2\xA9"},
        RunCase{"SbcsToLatin1",
                "caf\xC3\xA9",
                {"SBCS", "LATIN1", "VERBOSE"},
                "Source file \"src\" was encoded using \"UTF-8 by guessing\" encoding scheme!\n"
                "Encoding type overwritten by user; using now Latin-1 identity for source!\n"
                "Transcoding Latin-1 to UTF-8.\n"
                "Successful transcoding of input file.\n"
                "Successful transcoding UTF-8 to Latin-1!\n",
                0,
                "caf\xC3\xA9"},
        RunCase{"SbcsLeavesMarkedUTF8Alone", kBom + "\xC3\xA9", {"SBCS"}, "", 0, "\xC3\xA9"},
        RunCase{"InTypeWithoutSbcsGivesNoWarning",
                "\xC3\xA9",
                {"INTYPE=ISO-8859-1"},
                "",
                0,
                "\xC3\x83\xC2\xA9"},
        // INTYPE reads a marked UTF-16 text, mark dropped and units swapped, as bytes.
        RunCase{"InTypeOnUTF16",
                kUTF16Bom + std::string("A\0\xA1\0", 4),
                {"INTYPE=ISO-8859-2"},
                "",
                0,
                std::string("A\0\xC4\x84\0", 5)},
        RunCase{"InTypeOnMarkedUTF8",
                kBom + "\xC3\xA9",
                {"INTYPE=ISO-8859-1"},
                "",
                0,
                "\xC3\x83\xC2\xA9"},
        RunCase{"InTypeOnUTF32",
                std::string("\xFF\xFE\0\0A\0\0\0\xA9\0\0\0", 12),
                {"INTYPE=ISO-8859-1"},
                "",
                0,
                std::string("A\0\0\0\xC2\xA9\0\0\0", 9)},
        RunCase{"Iso885915InAndOut",
                "\xA4\xBC\xA4\xBC",
                {"INTYPE=ISO-8859-15", "VERBOSE"},
                "Source file \"src\" was encoded using \"LATIN-1 by guessing\" encoding scheme!\n"
                "Encoding type overwritten by user; using now ISO-8859-15 (Extended Western "
                "European) identity for source!\n"
                "Transcoding ISO-8859-15 (Extended Western European) to UTF-8.\n"
                "Successful transcoding of input file.\n" +
                    kUTF8Written,
                0,
                "\xE2\x82\xAC\xC5\x92\xE2\x82\xAC\xC5\x92"},
        RunCase{"Iso885915Out",
                "\xE2\x82\xAC\xC5\x92\xC4\x80",
                {"OUTTYPE=ISO-8859-15"},
                "*WARNING*: Replaced 1 character that ISO-8859-15 (Extended Western European) "
                "cannot hold!\n",
                10,
                "\xA4\xBC\xBF"}));

// Which destination encoding is chosen and what happens to characters it cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Destinations, TranscoderRun,
    ::testing::Values(
        RunCase{"Latin1Alone",
                "\xE2\x82\xAC!",
                {"LATIN1", "VERBOSE"},
                "Source file \"src\" was encoded using \"UTF-8 by guessing\" encoding scheme!\n"
                "Successful transcoding of input file.\n"
                "Successful transcoding UTF-8 to Latin-1!\n"
                "*WARNING*: Replaced 1 character that Latin-1 cannot hold!\n",
                10,
                "\xBF!"},
        RunCase{"Latin1WithRepChar",
                "\xE2\x82\xAC!",
                {"LATIN1", "REPCHAR=#", "VERBOSE"},
                "Source file \"src\" was encoded using \"UTF-8 by guessing\" encoding scheme!\n"
                "Successful transcoding of input file.\n"
                "Successful transcoding UTF-8 to ISO-8859-1 (Western European)!\n"
                "*WARNING*: Replaced 1 character that ISO-8859-1 (Western European) cannot "
                "hold!\n",
                0,
                "#!"},
        RunCase{"UTF8WinsOverOutType",
                "\xE2\x82\xAC",
                {"UTF8", "OUTTYPE=ISO-8859-15"},
                "",
                0,
                "\xE2\x82\xAC"},
        RunCase{"Latin1WinsOverUTF16", "caf\xC3\xA9", {"UTF16", "LATIN1"}, "", 0, "caf\xE9"},
        RunCase{"UTF16",
                "A\xE2\x82\xAC\xF0\x9F\x98\x80",
                {"UTF-16", "VERBOSE"},
                "Source file \"src\" was encoded using \"UTF-8 by guessing\" encoding scheme!\n"
                "Successful transcoding of input file.\n"
                "Successful transcoding UTF-8 to UTF-16!\n",
                0,
                kUTF16Bom + std::string("A\0\xAC\x20\x3D\xD8\x00\xDE", 8)},
        RunCase{"UnknownTextIsRepairedForUTF16",
                "ab\xFF",
                {"UTF16"},
                DamageLine(1, 2),
                10,
                kUTF16Bom + std::string("a\0b\0\xFD\xFF", 6)},
        RunCase{"UnknownTextIsRepairedForLatin1",
                "ab\xFF",
                {"LATIN1"},
                DamageLine(1, 2),
                10,
                "ab\xBF"}));

// HTML rendering, on its own and combined with other switches.
INSTANTIATE_TEST_SUITE_P(
    HTML, TranscoderRun,
    ::testing::Values(
        RunCase{"Entities", "a<b & \"c\"\n", {"HTML"}, "", 0, "a&lt;b &amp; &quot;c&quot;<br>\n"},
        RunCase{"QuotesAsBold", "say \"hi\" now", {"S"}, "", 0, "say <b>hi</b> now"},
        RunCase{"KeepLayout",
                "a   b\n\tc",
                {"KEEPLAYOUT", "TAB=4"},
                "",
                0,
                "a &nbsp; b<br>\n&nbsp; &nbsp; c"},
        RunCase{"VerboseHTML",
                std::string(80, 'x') + "\r\nend",
                {"HTML", "VERBOSE", "L", "70"},
                kVerboseAscii +
                    "Original file size: 85 bytes, new size for storage: 1024 bytes.\n"
                    "Tab interpreted as amount of 4 spaces.\n"
                    "Average line length in source file: 40 columns.\n" +
                    kUTF8Written,
                0,
                std::string(80, 'x') + " end"},
        RunCase{"HTMLAsUTF16",
                "<",
                {"HTML", "UTF16"},
                "",
                0,
                kUTF16Bom + std::string("&\0l\0t\0;\0", 8)}));

// With no arguments the usage template and the help file's text are printed and the run exits 5.
TEST(Transcoder, WithoutArgumentsItShowsUsageAndHelp) {
    ProgramRun run = RunProgram(kTranscoder, {});
    std::string help = ReadWholeFile(std::string(TRANSCODER_TEST_DATA) + "/help.txt");
    // An empty help.txt would leave only the usage line to compare, so it must hold text.
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(run.output,
              "Usage: " + kTranscoder +
                  " FROM/A,TO/A,LATIN1=LATIN-1/S,UTF8=UTF-8/S,UTF16=UTF-16/S,HTML/S,"
                  "S=HTMLSPECIAL/S,K=KEEPLAYOUT/S,TAB/N,L=LINELENGTH/N,SBCS/S,I=INTYPE/K,"
                  "O=OUTTYPE/K,R=REPCHAR/K,VERBOSE/S\n" +
                  help);
    EXPECT_EQ(run.exitCode, 5);
}

TEST(Transcoder, WithOnlyASourceItAsksForTheDestination) {
    TemporaryDirectory directory;
    ProgramRun run = RunProgram(kTranscoder, {directory.Write("src", "x")});
    EXPECT_EQ(run.output, "required argument missing\n");
    EXPECT_EQ(run.exitCode, 10);
}

// Each unreadable source gets its own fault text, exit 10 and no destination; one destination path
// is reused because no case may create it.
TEST(Transcoder, SourcesThatCannotBeReadAreNamedWithTheirFault) {
    TemporaryDirectory directory;
    std::string large = directory.Write("large", "");
    // 2^32 + 16 bytes, past what 32 bits can count.
    std::filesystem::resize_file(large, (uint64_t{1} << 32) + 16);  // sparse: no disk used
    std::string fifo = directory.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Only HTML rendering needs the whole text in memory; without it a source of any size
    // is read in chunks.
    const struct {
        std::string path;
        std::string fault;
        std::vector<std::string> extra;
    } cases[] = {
        {directory.path() + "/missing", "object not found", {}},
        {directory.path(), "object is of wrong type", {}},
        {large, "object too large", {"HTML"}},
        {fifo, "file is not an object", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string destination = directory.path() + "/dst";
        std::vector<std::string> arguments{c.path, destination};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        ProgramRun run = RunProgram(kTranscoder, arguments);
        EXPECT_EQ(run.output, "Unable to read in file \"" + c.path + "\" - " + c.fault + "\n");
        EXPECT_EQ(run.exitCode, 10);
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
}

// Two ways the destination can fail: a missing parent directory is found on opening, while a full
// device is only found on writing.
TEST(Transcoder, DestinationsThatCannotBeWrittenAreNamedWithTheirFault) {
    TemporaryDirectory directory;
    std::string source = directory.Write("src", "text");
    std::string unreachable = directory.path() + "/missing/dst";
    ProgramRun run = RunProgram(kTranscoder, {source, unreachable});
    EXPECT_EQ(run.output,
              "Unable to open destionation file \"" + unreachable + "\": object not found\n");
    EXPECT_EQ(run.exitCode, 10);

    // Writing to /dev/full fails only once data is written, so the failed transcoding line comes
    // before the fault.
    run = RunProgram(kTranscoder, {source, "/dev/full"});
    EXPECT_EQ(run.output,
              "Error transcoding UTF-8 to UTF-8 ?!?!\n"
              "Unable to write data to destionation file \"/dev/full\": disk is full\n");
    EXPECT_EQ(run.exitCode, 10);
}

TEST(Transcoder, TabsOutgrowingTheStorageAreCutAndTheRunFails) {
    // With TAB 24 every tab becomes 84 bytes: the 2048 bytes of storage for 200 tabs
    // hold 22 of them before the end passes the limit of 1964 bytes.
    TemporaryDirectory directory;
    // In the message, curr 0x738 = 1848 = 22 × 84 bytes already rendered, and stop 0x7EA = 2026 =
    // 1848 + 178 tabs not yet expanded.
    std::string source = directory.Write("src", std::string(200, '\t'));
    std::string destination = directory.path() + "/dst";
    ProgramRun run = RunProgram(kTranscoder, {source, destination, "K", "TAB=24"});
    EXPECT_EQ(run.output,
              "Internal error - Storage size too small! curr = 0x00000738, stop = 0x000007EA, "
              "limit = 0x00000800\n");
    EXPECT_EQ(run.exitCode, 10);
    std::string twelve;
    for (int copy = 0; copy < 12; ++copy) twelve += "&nbsp; ";
    std::string expected;
    for (int tab = 0; tab < 22; ++tab) expected += twelve;
    expected += std::string(178, '\t');
    // The file keeps only the first 1963 bytes of that mix of rendered and raw tabs.
    EXPECT_EQ(ReadWholeFile(destination), expected.substr(0, 1963));
}

// A copy of the binary, run with OVIX_LIBS pointing at a directory holding no library, cannot open
// it and exits 122.
TEST(Transcoder, WithoutTheLibraryItEndsWith122) {
    TemporaryDirectory directory;
    std::string program = directory.path() + "/Transcoder";
    std::filesystem::copy_file(kTranscoder, program);
    ProgramRun run = RunProgram(program, {}, {{"OVIX_LIBS", directory.path()}});
    EXPECT_EQ(run.output, "Unable to open Ovix-Library!\n");
    EXPECT_EQ(run.exitCode, 122);
}

TEST(Transcoder, CarriesItsVersionString) {
    std::string binary = ReadWholeFile(kTranscoder);
    // The binary must hold the version string followed by a NUL.
    EXPECT_NE(binary.find(std::string("$VER: Transcoder 2.3 (25.09.07)") + '\0'),
              std::string::npos);
}

// The Nth allocation of a run fails (OVIX_FAIL_ALLOCATION=N). The Transcoder allocates
// the file information block, the source, the UTF-8 text of a source in another
// encoding, the HTML storage, then the work area of a UTF-16 or single-byte destination.
// A binding that calls by registers allocates its interface before all of them.
struct OutOfMemoryCase {
    const char* label;
    std::string source;              // written to "src"
    std::vector<std::string> extra;  // arguments after "src dst"
    // 1 is the first allocation after any that opening the library takes.
    uint32_t allocation;             // counted from the program's first one of its own
    std::string output;              // with the temporary directory taken out
    int exitCode;
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* out) {
    *out << c.label;
}

// Runs the Transcoder with allocation number allocation set to fail.
ProgramRun RunFailingAllocation(const std::vector<std::string>& arguments, uint32_t allocation) {
    return RunProgram(kTranscoder, arguments,
                      {{"OVIX_FAIL_ALLOCATION", std::to_string(allocation)}});
}

// How many allocations opening the library takes: a failure of the first says so.
uint32_t OpeningAllocations(const std::vector<std::string>& arguments) {
    // If the very first allocation belongs to opening the library, failing it is reported as an
    // unopened library and the program's own count starts one later; otherwise 0 allocations are
    // offset.
    ProgramRun run = RunFailingAllocation(arguments, 1);
    if (run.output != "Unable to open Ovix-Library!\n") return 0;
    EXPECT_EQ(run.exitCode, 122);
    return 1;
}

class OutOfMemory : public ::testing::TestWithParam<OutOfMemoryCase> {};

// Each case runs the program twice: once to find the offset from opening, then with the chosen
// allocation of its own failing.
TEST_P(OutOfMemory, SaysSoAndFails) {
    const OutOfMemoryCase& c = GetParam();
    TemporaryDirectory directory;
    std::vector<std::string> arguments = {directory.Write("src", c.source),
                                          directory.path() + "/dst"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    // The case's number is shifted by the allocations used to open the library, so the same cases
    // hold for either binding.
    ProgramRun run = RunFailingAllocation(arguments, OpeningAllocations(arguments) + c.allocation);
    const std::string output = directory.Unrooted(run.output);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(run.exitCode, c.exitCode);
}

// Failing either the file information block or the source gives this same line.
const std::string kNoSource = "Unable to read in file \"src\" - not enough memory\n";
// Both the failed 1024-byte storage and the failed rendering are reported.
const std::string kNoHTMLStorage =
    "Cannot allocate 1024 bytes of RAM!\nTerminating.\n"
    "An error occurred during converting source to HTML!\nTerminating.\n";

INSTANTIATE_TEST_SUITE_P(
    Transcoder, OutOfMemory,
    ::testing::Values(
        OutOfMemoryCase{"FileInformation", "text", {}, 1, kNoSource, 10},
        OutOfMemoryCase{"Source", "text", {}, 2, kNoSource, 10},
        OutOfMemoryCase{"Latin1Conversion",
                        "caf\xE9",
                        {},
                        3,
                        "No success upon transcoding input file!\n"
                        "Error transcoding source file \"src\" to UTF-8!\nTerminating.\n",
                        10},
        OutOfMemoryCase{"HTMLStorage", "text", {"HTML"}, 3, kNoHTMLStorage, 10},
        OutOfMemoryCase{"HTMLStorageAfterConversion", "caf\xE9", {"HTML"}, 4, kNoHTMLStorage, 10},
        OutOfMemoryCase{"UTF16WorkArea",
                        "text",
                        {"UTF16"},
                        3,
                        "Unable to allocate buffer for transcoding UTF-8 to UTF-16! Terminating.\n",
                        10},
        OutOfMemoryCase{
            "Latin1WorkArea",
            "text",
            {"LATIN1"},
            3,
            "Unable to allocate buffer for transcoding UTF-8 to Latin-1! Terminating.\n",
            10},
        OutOfMemoryCase{"NothingMoreToAllocate", "text", {"UTF16"}, 4, "", 0}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

namespace {

// What the Transcoder writes into a file for these arguments, the source and
// destination put in by name.
std::string ConvertedIntoFile(const std::string& text, const std::vector<std::string>& switches) {
    TemporaryDirectory directory;
    std::vector<std::string> arguments{directory.Write("src", text), directory.path() + "/dst"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    RunProgram(kTranscoder, arguments);
    return ReadWholeFile(directory.path() + "/dst");
}

// A help word alone prints the same text as a run with no arguments, but on standard output only,
// with nothing on standard error and exit 0 in place of 5.
TEST(Transcoder, HelpWordsAloneShowTheUsageAndHelpAndSucceed) {
    const std::string help = RunProgram(kTranscoder, {}).output;
    ASSERT_NE(help.find("FROM - source file"), std::string::npos);
    for (const std::string word : {"--help", "-h", "?"}) {
        SCOPED_TRACE(word);
        SeparateStreamsRun run = RunProgramWithStreams(kTranscoder, {word});
        EXPECT_EQ(run.output, help);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(Transcoder, VersionWordShowsTheVersionString) {
    EXPECT_EQ(VersionLine(kTranscoder), "Transcoder 2.3 (25.09.07)\n");
}

// A full path that ends in a help word is still a source, read and converted from its Latin-1
// guess.
TEST(Transcoder, AFileNamedLikeAHelpWordIsReadByItsPath) {
    TemporaryDirectory directory;
    for (const std::string name : {"-h", "--version", "?"}) {
        SCOPED_TRACE(name);
        std::string source = directory.Write(name, "caf\xE9");
        std::string destination = directory.path() + "/dst";
        ProgramRun run = RunProgram(kTranscoder, {source, destination});
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadWholeFile(destination), "caf\xC3\xA9");
    }
}

// Beside a destination a help word is a relative source name, which is not found.
TEST(Transcoder, AHelpWordBesideOtherArgumentsIsAFileName) {
    TemporaryDirectory directory;
    for (const std::string word : {"-h", "--version", "--help"}) {
        SCOPED_TRACE(word);
        std::string destination = directory.path() + "/dst";
        ProgramRun run = RunProgram(kTranscoder, {word, destination});
        EXPECT_EQ(run.output, "Unable to read in file \"" + word + "\" - object not found\n");
        EXPECT_EQ(run.exitCode, 10);
    }
}

// "-" and "*" both stand for the standard streams, as source and as destination; each case must
// give the same bytes as the file run of the same text and switches.
TEST(Transcoder, StandardStreamsCarryTheSameTextAsFiles) {
    const std::string latin = "na\xEFve caf\xE9 <b>\n";
    const std::string utf16 = std::string("\xFF\xFE" "a\0\xAC\x20", 6);
    const std::string utf16Latin = std::string("\xFF\xFE" "a\0\xE9\0", 6);
    const struct {
        std::string from, to, text;
        std::vector<std::string> switches;
    } cases[] = {
        {"-", "-", latin, {}},          {"*", "*", latin, {}},
        {"-", "*", utf16Latin, {"LATIN1"}},  {"*", "-", latin, {"UTF16"}},
        {"-", "-", latin, {"HTML"}},    {"-", "-", utf16, {"OUTTYPE=ISO-8859-15"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " " + c.to + " " + (c.switches.empty() ? "" : c.switches[0]));
        std::vector<std::string> arguments{c.from, c.to};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        SeparateStreamsRun run = RunProgramWithStreams(kTranscoder, arguments, c.text);
        const std::string expected = ConvertedIntoFile(c.text, c.switches);
        // An empty reference would let an empty standard output pass.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(run.output, expected);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exitCode, 0);
    }
}

// With the text on standard output every message moves to standard error, leaving the output equal
// to the file run.
TEST(Transcoder, MessagesGoToStandardErrorWhenTheTextIsOnStandardOutput) {
    const std::string text = "caf\xE9\n";
    SeparateStreamsRun run = RunProgramWithStreams(kTranscoder, {"-", "-", "VERBOSE"}, text);
    EXPECT_EQ(run.output, ConvertedIntoFile(text, {}));
    EXPECT_NE(run.errors.find("Source file \"-\" was encoded using"), std::string::npos);
    EXPECT_NE(run.errors.find("Successful transcoding UTF-8 to UTF-8 ?!?!\n"), std::string::npos);
    EXPECT_EQ(run.exitCode, 0);

    // A warning goes beside the text, which stays what a file would hold.
    const std::string euro = "1 \xE2\x82\xAC\n";
    run = RunProgramWithStreams(kTranscoder, {"*", "-", "LATIN1"}, euro);
    EXPECT_EQ(run.output, ConvertedIntoFile(euro, {"LATIN1"}));
    EXPECT_EQ(run.errors, "*WARNING*: Replaced 1 character that Latin-1 cannot hold!\n");
    EXPECT_EQ(run.exitCode, 10);

    // A failure says so beside the text too; a destination file keeps the messages where
    // they always were.
    run = RunProgramWithStreams(kTranscoder, {"-", "-"}, "");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "Unable to read in file \"-\" - file is not an object\n");
    EXPECT_EQ(run.exitCode, 10);
    TemporaryDirectory directory;
    // With a file destination the messages stay on standard output and standard error stays empty.
    run = RunProgramWithStreams(kTranscoder, {"-", directory.path() + "/dst", "VERBOSE"}, text);
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("Successful transcoding"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(directory.path() + "/dst"), ConvertedIntoFile(text, {}));
}

TEST(Transcoder, AFIFOAndDevStdinAreReadToTheirEnd) {
    TemporaryDirectory directory;
    // More than one pipe's worth, so that the reading goes on after the first fill.
    std::string text(300000, 'a');
    // The one non-ASCII byte sits at the very end, so any early stop would change the converted
    // text.
    text += "\xE9";
    const std::string fifo = directory.path() + "/fifo";
    // The writer thread feeds the FIFO while the Transcoder reads it, and is joined only after the
    // run ends.
    std::thread writer = FeedFIFO(fifo, text);
    ASSERT_TRUE(writer.joinable());
    ProgramRun run = RunProgram(kTranscoder, {fifo, directory.path() + "/dst"});
    writer.join();
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadWholeFile(directory.path() + "/dst"), ConvertedIntoFile(text, {}));

    SeparateStreamsRun piped =
        RunProgramWithStreams(kTranscoder, {"/dev/stdin", "/dev/stdout"}, text);
    EXPECT_EQ(piped.output, ConvertedIntoFile(text, {}));
    EXPECT_EQ(piped.exitCode, 0);
}

// For each destination stream and each output type, the output is cut after 10 bytes of a 4 MiB
// text: the run must print nothing to standard error, not die of a signal, and exit 10.
TEST(Transcoder, AReaderThatLeavesEarlyEndsTheRunQuietly) {
    const std::string text(4 * 1024 * 1024, 'x');
    for (const std::string to : {"-", "*"}) {
        for (const std::string outType : {"UTF8", "LATIN1", "UTF16"}) {
            SCOPED_TRACE(to + " " + outType);
            SeparateStreamsRun run = RunProgramWithStreams(kTranscoder, {"-", to, outType}, text, 10);
            EXPECT_EQ(run.output.size(), 10u);
            EXPECT_EQ(run.errors, "");
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exitCode, 10);
        }
    }
}

}  // namespace
