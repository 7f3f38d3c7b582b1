// The table generator: tables sized by the release it is given, and for 10.0.0, the
// release kept in the tree, exactly the tables of 10.0.0; damaged data is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "library/chars/table_sizes.h"
#include "library/frame/ovix.h"

namespace {

// Reads the whole file in binary mode, so bytes come back unchanged. A file that cannot be opened
// gives an empty string instead of an error, which is why SetUp checks the sizes of what it read.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode keeps line endings exactly as given. ASSERT_TRUE inside a void helper returns only
// from this helper, so the calling test keeps running after a failed write.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// Any kind of entry counts, directories included, because only stat's success is tested.
bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// status also stays -1 when popen itself fails, since RunGenerator starts from that value.
struct Outcome {
    int status;  // exit status, or -1 when it did not exit
    std::string output;
};

// Runs the generator through the shell with its three arguments and 2>&1, so output collects
// stdout and stderr together. It reads 256-byte chunks until fread returns 0, then takes the exit
// status from pclose's wait status. A run ended by a signal leaves status at -1.
Outcome RunGenerator(const std::string& unicodeData, const std::string& blocks,
                     const std::string& outputDirectory) {
    // Each path is placed inside single quotes, so spaces in the temporary directory's name reach
    // the generator as part of one argument.
    const std::string command = std::string("'") + OVIX_TABLEGEN + "' '" + unicodeData + "' '" +
                                blocks + "' '" + outputDirectory + "' 2>&1";
    Outcome run{-1, ""};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char chunk[256];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, got);
    // pclose waits for the child, so the status is final and the output complete.
    const int wait = pclose(pipe);
    // Only a normal exit sets status. WEXITSTATUS gives 0 to 255, which the tests compare with 0
    // and 1.
    if (WIFEXITED(wait)) run.status = WEXITSTATUS(wait);
    return run;
}

// Each test gets a fresh temporary directory and unaltered copies of the two UCD files from
// OVIX_UCD_DIR; TearDown clears that directory afterwards.
class Tablegen : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the writable buffer from pattern.data() ends
        // up holding the real directory name.
        std::string pattern = testing::TempDir() + "tablegen_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        unicodeData_ = ReadFile(std::string(OVIX_UCD_DIR) + "/UnicodeData.txt");
        blocks_ = ReadFile(std::string(OVIX_UCD_DIR) + "/Blocks.txt");
        // ReadFile returns empty text on failure, so these size floors stop every test early when
        // the data directory is missing or holds truncated files.
        ASSERT_GT(unicodeData_.size(), 1000000u);
        ASSERT_GT(blocks_.size(), 5000u);
    }
    // Cleans the per-test directory name by name, then removes the directory itself.
    void TearDown() override {
        // Files before the directories that hold them; remove() takes empty directories.
        for (const char* name :
             {"UnicodeData.txt", "Blocks.txt", "property_tables.cpp", "property_tables.cpp.tmp",
              "code_chart_tables.cpp/inside", "code_chart_tables.cpp", "code_chart_tables.cpp.tmp",
              "table_sizes.h", "table_sizes.h.tmp", "ascii_word_starts.h",
              "ascii_word_starts.h.tmp"}) {
            // Missing names just make remove() fail, and that result is ignored. The entry
            // "code_chart_tables.cpp/inside" appears before "code_chart_tables.cpp" because
            // WritesBothSourcesOrNeither turns that name into a directory holding one file. rmdir
            // below fails if anything not listed is left behind.
            std::remove((dir_ + "/" + name).c_str());
        }
        rmdir(dir_.c_str());
    }

    // Runs the generator on copies of the two files, as given.
    Outcome Generate(const std::string& unicodeData, const std::string& blocks) {
        // The generator reads these copies and writes into the same directory, so inputs and
        // outputs share dir_.
        WriteFile(dir_ + "/UnicodeData.txt", unicodeData);
        WriteFile(dir_ + "/Blocks.txt", blocks);
        return RunGenerator(dir_ + "/UnicodeData.txt", dir_ + "/Blocks.txt", dir_);
    }
    // Either source counts as written. table_sizes.h and the .tmp files are not checked here.
    bool WroteSources() const {
        return Exists(dir_ + "/property_tables.cpp") || Exists(dir_ + "/code_chart_tables.cpp");
    }

    // Per-test working directory, created by SetUp with mkdtemp.
    std::string dir_;
    // Unaltered text of the UCD files. Tests copy it before applying damage, so every case starts
    // from the same data.
    std::string unicodeData_;
    std::string blocks_;
};

// Success means exit 0 with nothing at all printed, because stderr is merged into output.
TEST_F(Tablegen, AcceptsTheUnicode10Files) {
    const Outcome run = Generate(unicodeData_, blocks_);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(Exists(dir_ + "/property_tables.cpp"));
    EXPECT_TRUE(Exists(dir_ + "/code_chart_tables.cpp"));
    // The version the library reports is the one the data names in its first line.
    EXPECT_NE(ReadFile(dir_ + "/code_chart_tables.cpp")
                  .find("\nconst char UnicodeVersion[] = \"10.0.0\";\n"),
              std::string::npos);
}

// The release the build's own tables come from gives the sizes the build declares.
TEST_F(Tablegen, AcceptsTheBuildsRelease) {
    // Reads straight from OVIX_UCD_FILES_DIR instead of copies, so only the generator's outputs
    // land in dir_.
    const Outcome run = RunGenerator(std::string(OVIX_UCD_FILES_DIR) + "/UnicodeData.txt",
                                     std::string(OVIX_UCD_FILES_DIR) + "/Blocks.txt", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(ReadFile(dir_ + "/code_chart_tables.cpp")
                  .find("\nconst char UnicodeVersion[] = \"" OVIX_UNICODE_VERSION "\";\n"),
              std::string::npos);
    // The sizes written for the build's own release must match, as text of the form "name =
    // value;", the constants this test compiled in from library/chars/table_sizes.h.
    const std::string sizes = ReadFile(dir_ + "/table_sizes.h");
    // Each pair deduces const char* for the name and the constant's own type for the value, which
    // std::to_string then formats.
    for (const auto& [name, value] :
         {std::pair{"propPageCount", propPageCount}, std::pair{"propWordCount", propWordCount},
          std::pair{"codeChartBlockCount", codeChartBlockCount},
          std::pair{"codeChartGapCount", codeChartGapCount},
          std::pair{"codeChartPageCount", codeChartPageCount},
          std::pair{"codeChartLongestName", codeChartLongestName}}) {
        EXPECT_NE(sizes.find(std::string(name) + " = " + std::to_string(value) + ";"),
                  std::string::npos)
            << name << " in\n"
            << sizes;
    }
}

// Any release but 10.0.0 is taken at the sizes it gives: here 10.0.0 with Unicode 11's
// Georgian capitals added under another version. A block more and a stretch between
// blocks less, a word more for the capitals, and the Mkhedruli letter whose uppercase
// form is the capital but whose titlecase form is itself; and a longer name.
TEST_F(Tablegen, SizesTheTablesByTheRelease) {
    // Copies, so the fixture's unaltered text is never edited.
    std::string blocks = blocks_;
    std::string unicodeData = unicodeData_;
    // Each change holds a reference to the string it edits and replaces only the first occurrence
    // of find. A missing find aborts the test before the generator runs.
    const struct {
        std::string& text;
        const char* find;
        const char* replace;
    } changes[] = {
        {blocks, "# Blocks-10.0.0.txt", "# Blocks-99.1.0.txt"},
        {blocks, "1CC0..1CCF; Sundanese Supplement",
         "1C90..1CBF; Georgian Extended\n"
         "1CC0..1CCF; Sundanese Supplement With A Name Longer Than Any Before"},
        {unicodeData, "10D0;GEORGIAN LETTER AN;Lo;0;L;;;;;N;GEORGIAN SMALL LETTER AN;;;;",
         "10D0;GEORGIAN LETTER AN;Ll;0;L;;;;;N;GEORGIAN SMALL LETTER AN;;1C90;;10D0"},
        {unicodeData, "\n1CC0;",
         "\n1C90;GEORGIAN MTAVRULI CAPITAL LETTER AN;Lu;0;L;;;;;N;;;;10D0;\n1CC0;"},
    };
    for (const auto& c : changes) {
        const std::size_t at = c.text.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.find;
        c.text.replace(at, std::strlen(c.find), c.replace);
    }
    const Outcome run = Generate(unicodeData, blocks);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string sizes = ReadFile(dir_ + "/table_sizes.h");
    // Worked against the 10.0.0 counts the refusal test quotes: 280 blocks plus one is 281. 47
    // gaps minus the one the new block fills is 46. 198 words plus the capital's word and the
    // letter's changed word is 200. The longest name, "Sundanese Supplement With A Name Longer
    // Than Any Before", is 55 characters.
    for (const char* expected :
         {"tablesUnicodeVersion = \"99.1.0\";", "propWordCount = 200;",
          "codeChartBlockCount = 281;", "codeChartGapCount = 46;", "codeChartLongestName = 55;"}) {
        EXPECT_NE(sizes.find(expected), std::string::npos) << expected << " in\n" << sizes;
    }
    const std::string charts = ReadFile(dir_ + "/code_chart_tables.cpp");
    // The generator must write the new block as this exact line, trailing comment included.
    EXPECT_NE(charts.find("{0x001C90, 0x001CBF, \"Georgian Extended\"},  // 64\n"),
              std::string::npos);
    // The letter's word: Ll, uppercase form 0xBC0 above it, titlecase form itself.
    char word[16];
    // The distance 0x10D0 - 0x1C90 is -0xBC0. As uint32_t it becomes 0xFFFFF440, and the left
    // shift by 15 within 32 bits keeps its low 17 bits, 0x1F440. That is -0xBC0 in 17-bit two's
    // complement. The text is printed in the generator's "0x%08X," form; 12 characters fit the
    // 16-byte buffer.
    std::snprintf(word, sizeof word, "0x%08X,",
                  static_cast<unsigned>(Ll | PROP_HAS_UPPER | PROP_TITLE_SELF |
                                        (static_cast<uint32_t>(0x10D0 - 0x1C90) << 15)));
    EXPECT_NE(ReadFile(dir_ + "/property_tables.cpp").find(word), std::string::npos) << word;
}

// UnicodeData.txt lines for unassigned code points of plane 5, in ascending order, that
// together exceed what one byte can number: `count` lines of digits whose lowercase
// mappings all lie at different distances (a new word each), or, with `spread`, one
// letter on each of `count` pages at a different place on each (a new page each).
std::string PlaneFiveLines(int count, bool spread) {
    // std::hex and std::uppercase stay set on the stream, so both the code point and the lowercase
    // mapping print as uppercase hex with no zero padding.
    std::ostringstream lines;
    lines << std::uppercase << std::hex;
    for (int k = 0; k < count; ++k) {
        // With spread, k*0x101 moves k pages of 0x100 and k places within the page. For example, k
        // = 2 gives 0x50202. Without spread, the code points are simply consecutive from 0x50000.
        const int cp = spread ? 0x50000 + k * 0x100 + k : 0x50000 + k;
        if (spread) {
            lines << cp << ";TEST LETTER;Lo;0;L;;;;;N;;;;;\n";
        } else {
            // The mapping cp+k+1 lies k+1 above its digit, so each line has a different distance.
            // For example, k = 0 maps 50000 to 50001, and k = 1 maps 50001 to 50003.
            lines << cp << ";TEST DIGIT;Nd;0;L;;;;;N;;;;" << cp + k + 1 << ";\n";
        }
    }
    return lines.str();
}

TEST_F(Tablegen, RefusesDamagedOrForeignData) {
    enum File { unicodeData, blocks };
    // The lines go in right after the newline ahead of E0001 and end by restoring "E0001;", so
    // code points stay ascending. 198 + 70 new words gives the 268 the case expects, and 136 + 130
    // new pages gives 266.
    const std::string tooManyWords = "\n" + PlaneFiveLines(70, false) + "E0001;";
    const std::string tooManyPages = "\n" + PlaneFiveLines(130, true) + "E0001;";
    // Each case damages the first occurrence of find in one file and names a substring of the
    // message the generator must print. Blocks.txt:24 is the Syriac Supplement line. Removing that
    // line leaves 279 blocks. Widening it to 089F swallows the gap after it, leaving 46 stretches.
    // Cutting it to 0867 leaves a gap starting at 0868, which is not a multiple of 16.
    const struct {
        File file;
        const char* find;
        const char* replace;
        const char* message;
    } cases[] = {
        // Blocks.txt
        {blocks, "0860..086F; Syriac Supplement\n", "", "279 blocks where Unicode 10.0.0 has 280"},
        {blocks, "1CC0..1CCF;", "1C90..1CBF; Georgian Extended\n1CC0..1CCF;",
         "281 blocks where Unicode 10.0.0 has 280"},
        {blocks, "0860..086F;", "0860..089F;",
         "the blocks leave 46 stretches outside any block where Unicode 10.0.0 leaves 47"},
        {blocks, "0860..086F;", "0860..0867;", "gap at 0868 does not begin at a multiple of 16"},
        {blocks, "0860..086F;", "0850..086F;", "Blocks.txt:24: the block does not follow"},
        {blocks, "0860..086F;", "0860-086F;", "Blocks.txt:24: expected \"first..last; name\""},
        {blocks, "0860..086F;", "0870..086F;", "Blocks.txt:24: the block ends before it begins"},
        {blocks, "0860..086F; Syriac Supplement", "0860..086F; ",
         "Blocks.txt:24: the block has no name"},
        {blocks, "0860..086F; Syriac Supplement", "0860..086F; Syriac\tSupplement",
         "Blocks.txt:24: a block name must be printable ASCII"},
        {blocks, "0860..086F; Syriac Supplement", "0860..086F; Syriac Supplement\x7F",
         "Blocks.txt:24: a block name must be printable ASCII"},
        // The first line names the version the library will report.
        {blocks, "# Blocks-10.0.0.txt", "# Blocks 10.0.0",
         "Blocks.txt:1: expected \"# Blocks-VERSION.txt\""},
        {blocks, "# Blocks-10.0.0.txt", "# Blocks-10.0.0\".txt",
         "Blocks.txt:1: expected \"# Blocks-VERSION.txt\""},
        {blocks, "# Blocks-10.0.0.txt", "# Blocks-10..0.txt",
         "Blocks.txt:1: expected \"# Blocks-VERSION.txt\""},
        {blocks, "# Blocks-10.0.0.txt", "# Re-serialised Blocks-10.0.0.txt",
         "Blocks.txt:1: expected \"# Blocks-VERSION.txt\""},
        // Counts and alignment hold, but a page that lay in one chart now holds two.
        {blocks, "4E00..9FFF; CJK Unified Ideographs\nA000..A48F;",
         "4E00..9FEF; CJK Unified Ideographs\n9FF0..A48F;",
         "172 distinct code chart pages where Unicode 10.0.0 has 171"},
        // UnicodeData.txt
        {unicodeData, "\n1CC0;",
         "\n1C90;GEORGIAN MTAVRULI CAPITAL LETTER AN;Lu;0;L;;;;;N;;;;10D0;\n1CC0;",
         "199 distinct property words where Unicode 10.0.0 has 198"},
        {unicodeData, "\nE0001;", "\n50000;LATER LETTER;Lo;0;L;;;;;N;;;;;\nE0001;",
         "137 distinct property pages where Unicode 10.0.0 has 136"},
        {unicodeData, "\nE0001;", tooManyWords.c_str(),
         "268 distinct property words, too many for a one-byte word number"},
        {unicodeData, "\nE0001;", tooManyPages.c_str(),
         "266 distinct property pages, too many for a one-byte page number"},
        {unicodeData, "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;",
         "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;0061;",
         "UnicodeData.txt:66: expected 15 fields separated by ';', found 14"},
        {unicodeData, "\n0042;", "\n0040;", "UnicodeData.txt:67: 0040 does not follow"},
        {unicodeData, "\n0042;", "\n0G42;", "UnicodeData.txt:67: \"0G42\" is not a code point"},
        {unicodeData, "A;Lu;0;L;;;;;N;;;;0061;", "A;Lx;0;L;;;;;N;;;;0061;",
         "UnicodeData.txt:66: unknown general category \"Lx\""},
        {unicodeData, "A;Lu;0;L;;;;;N;;;;0061;", "A;Lu;0;L;;;;;N;;;;61Z;",
         "UnicodeData.txt:66: bad simple lowercase mapping \"61Z\""},
        {unicodeData, "A;Lu;0;L;;;;;N;;;;0061;", "A;Lu;0;L;;;;;N;;;;10061;",
         "U+0041: case distance 65568 does not fit the 17-bit delta"},
        {unicodeData, "9FEA;<CJK Ideograph, Last>;Lo;0;L;;;;;N;;;;;\n", "",
         "expected the Last line of the range <CJK Ideograph>"},
        {unicodeData, "4E00;<CJK Ideograph, First>;Lo;0;L;;;;;N;;;;;\n", "",
         "a Last line without its First line"},
        {unicodeData, "10FFFD;<Plane 16 Private Use, Last>;Co;0;L;;;;;N;;;;;\n", "",
         "UnicodeData.txt: the file ends inside the range <Plane 16 Private Use>"},
        {unicodeData, "9FEA;<CJK Ideograph, Last>;Lo;", "9FEA;<CJK Ideograph, Last>;Lm;",
         "the range <CJK Ideograph> changes its category"},
        {unicodeData, "9FEA;<CJK Ideograph, Last>;Lo;0;L;;;;;N;;;;;",
         "9FEA;<CJK Ideograph, Last>;Lo;0;L;;;;;N;;;;9FEB;", "a range line carries a case mapping"},
        {unicodeData, ";01C6;01C5\n01C5;", ";01C6;01C3\n01C5;",
         "U+01C4: the property word cannot express its case mappings"},
        {unicodeData, ";01C4;01C6;01C5\n01C6;", ";01C4;01C7;01C5\n01C6;",
         "U+01C5: its lowercase and uppercase forms lie at different distances"},
    };
    // Each case starts from fresh copies, so damage never builds up across cases. SCOPED_TRACE
    // labels any failure with the expected message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string unicodeDataText = unicodeData_;
        std::string blocksText = blocks_;
        std::string& text = c.file == unicodeData ? unicodeDataText : blocksText;
        const std::size_t at = text.find(c.find);
        // A damage that matches nothing would test unchanged data, so the whole test stops.
        ASSERT_NE(at, std::string::npos) << "the damage finds nothing to change";
        text.replace(at, std::strlen(c.find), c.replace);

        const Outcome run = Generate(unicodeDataText, blocksText);
        // Every refusal must end with status 1, not with a crash, which would leave status at -1.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Because no case may write a source, a stray source from an earlier case would also fail
        // every later one.
        EXPECT_FALSE(WroteSources());
    }
}

// A source that cannot be written or renamed leaves no new source beside an old one.
TEST_F(Tablegen, WritesBothSourcesOrNeither) {
    // The first good run leaves both sources and the input copies in dir_. Later runs use those
    // inputs and replace these sources.
    Outcome run = Generate(unicodeData_, blocks_);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string properties = dir_ + "/property_tables.cpp";
    const std::string charts = dir_ + "/code_chart_tables.cpp";
    const std::string oldSource = "// an older source\n";

    // The second temporary file cannot be created: the first source stays as it was.
    WriteFile(properties, oldSource);
    // A directory sitting at the second temporary file's name makes creating that file fail.
    ASSERT_EQ(mkdir((charts + ".tmp").c_str(), 0700), 0);
    run = RunGenerator(dir_ + "/UnicodeData.txt", dir_ + "/Blocks.txt", dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("cannot create " + charts + ".tmp"), std::string::npos) << run.output;
    // The older first source must be untouched and its own temporary file gone.
    EXPECT_EQ(ReadFile(properties), oldSource);
    EXPECT_FALSE(Exists(properties + ".tmp"));
    // The blocking directory is removed so the next scenario can create the temporary file.
    ASSERT_EQ(rmdir((charts + ".tmp").c_str()), 0);

    // The second source cannot take its name: the first, already renamed, goes again.
    ASSERT_EQ(std::remove(charts.c_str()), 0);
    // A directory holding a file now stands where the second source is renamed to, so that rename
    // fails after the first source has already taken its place.
    ASSERT_EQ(mkdir(charts.c_str(), 0700), 0);
    WriteFile(charts + "/inside", "");
    run = RunGenerator(dir_ + "/UnicodeData.txt", dir_ + "/Blocks.txt", dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("cannot rename " + charts + ".tmp to " + charts), std::string::npos)
        << run.output;
    // The first source, already in place, is removed instead of being left beside a second source
    // that failed.
    EXPECT_FALSE(Exists(properties));
    EXPECT_FALSE(Exists(properties + ".tmp"));
    EXPECT_FALSE(Exists(charts + ".tmp"));
}

// The first run only puts the two input copies into dir_ for the runs below.
TEST_F(Tablegen, RefusesMissingInputAndWrongUse) {
    Outcome run = Generate(unicodeData_, blocks_);
    ASSERT_EQ(run.status, 0) << run.output;

    // The output directory does not exist. The message names a path under it, checked as a prefix
    // ending in "/".
    run = RunGenerator(dir_ + "/UnicodeData.txt", dir_ + "/Blocks.txt", dir_ + "/no/such/dir");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("cannot create " + dir_ + "/no/such/dir/"), std::string::npos)
        << run.output;

    run = RunGenerator(dir_ + "/none.txt", dir_ + "/Blocks.txt", dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("cannot open " + dir_ + "/none.txt"), std::string::npos)
        << run.output;

    // An empty Blocks.txt gets its own message and is not parsed as having zero blocks.
    run = Generate(unicodeData_, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Blocks.txt is empty"), std::string::npos) << run.output;
}

}  // namespace
