// The generator of the ISO-8859 tables: it writes every part from the Encoding Standard's
// index files kept in the tree, and refuses an index that is damaged or that a table
// cannot hold, writing nothing then.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/run_program.h"

namespace {

// Copies of the index files in a directory of their own, which a case may damage.
class IsoTablegen : public ::testing::Test {
protected:
    // Fills indexes_ with the text of every file in the tree's index directory whose name starts
    // with "index-"; the fixture expects exactly 13 of them, one for each part built from an
    // index.
    void SetUp() override {
        ASSERT_FALSE(directory_.path().empty());
        for (const auto& entry : std::filesystem::directory_iterator(OVIX_ENCODING_INDEX_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("index-")) indexes_[name] = ReadWholeFile(entry.path().string());
        }
        ASSERT_EQ(indexes_.size(), 13u);
    }

    // Writes every index held in indexes_ into the directory before each run, so a case that
    // changed or restored a text in the map runs against that text. A file erased from the map is
    // not written again, but a copy from an earlier run stays on disk.
    ProgramRun Generate() {
        for (const auto& [name, text] : indexes_) directory_.Write(name, text);
        return RunProgram(OVIX_ISO_TABLEGEN, {directory_.path(), Output()});
    }
    std::string Output() const { return directory_.path() + "/iso_index_tables.cpp"; }

    TemporaryDirectory directory_;
    std::map<std::string, std::string> indexes_;
};

TEST_F(IsoTablegen, WritesTheTablesTheBuildCompiles) {
    const ProgramRun run = Generate();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
    const std::string source = ReadWholeFile(Output());
    EXPECT_EQ(source, ReadWholeFile(OVIX_GENERATED_ISO_TABLES));
    for (int part = 0; part <= 16; ++part) {
        // Parts 0, 1, 11 and 12 come from no index and hold "    nullptr,  // part 11\n" style
        // slots; part 2, for example, must show as "    kIso8859_2,  // part 2\n".
        const bool fromIndex = part >= 2 && part != 11 && part != 12;
        const std::string slot = "    " +
                                 (fromIndex ? "kIso8859_" + std::to_string(part) : "nullptr") +
                                 ",  // part " + std::to_string(part) + "\n";
        EXPECT_NE(source.find(slot), std::string::npos) << slot;
    }
}

TEST_F(IsoTablegen, RefusesAnIndexTheTablesCannotHold) {
    struct Case {
        const char* file;
        const char* find;
        const char* replace;
        const char* message;
    };
    const Case cases[] = {
        // Up to 0xA0 every part has the C1 controls and the no-break space, which the
        // tables leave out.
        {"index-iso-8859-2.txt", "  5\t0x0085\t", "  5\t0x2026\t",
         "index-iso-8859-2.txt: byte 0x85 must stand for U+0085, as in every part"},
        // windows-1254 is part 9 from its no-break space on, and only there.
        {"index-windows-1254.txt", " 32\t0x00A0\t", " 32\t0x0020\t",
         "index-windows-1254.txt: byte 0xA0 must stand for U+00A0, as in every part"},
        {"index-iso-8859-7.txt", " 36\t0x20AC\t", " 36\t0x1F600\t",
         "index-iso-8859-7.txt: byte 0xA4 stands for U+1F600, which the table cannot hold"},
        // U+FFFD marks the bytes a part leaves undefined.
        {"index-iso-8859-7.txt", " 36\t0x20AC\t", " 36\t0xFFFD\t",
         "index-iso-8859-7.txt: byte 0xA4 stands for U+FFFD, which the table cannot hold"},
        {"index-iso-8859-5.txt", "127\t0x045F\t", "128\t0x045F\t",
         "index-iso-8859-5.txt:134: pointer 128 lies beyond byte 0xFF"},
        {"index-iso-8859-5.txt", "127\t0x045F\t", "126\t0x045F\t",
         "index-iso-8859-5.txt:134: pointer 126 does not follow the one before it"},
        {"index-iso-8859-5.txt", "127\t0x045F\t", "127\t045F\t",
         "index-iso-8859-5.txt:134: expected \"pointer<tab>0xCODEPOINT\""},
        {"index-iso-8859-5.txt", "127\t0x045F\t", "127 0x045F ",
         "index-iso-8859-5.txt:134: expected \"pointer<tab>0xCODEPOINT\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The undamaged text is kept so that it can be put back after the run; without that, each
        // case would also carry the damage of the cases before it.
        const std::string intact = indexes_[c.file];
        const std::size_t at = intact.find(c.find);
        // A search that misses would leave the index intact, so the run would succeed and the case
        // would test nothing.
        ASSERT_NE(at, std::string::npos) << "the damage finds nothing to change";
        indexes_[c.file].replace(at, std::string(c.find).size(), c.replace);

        const ProgramRun run = Generate();
        // A refused index gives exit code 1, a message behind the program's name, and no output
        // file at all.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find("iso_tablegen: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(Output()));
        // Only this file was changed, and the next Generate rewrites it from the restored text.
        indexes_[c.file] = intact;
    }
}

TEST_F(IsoTablegen, RefusesAMissingOrEmptyIndexAndWrongUse) {
    const std::string arabic = indexes_["index-iso-8859-6.txt"];
    // An index holding only comments and blank lines must be refused as mapping no byte.
    indexes_["index-iso-8859-6.txt"] = "# an index of comments alone\n\n";
    ProgramRun run = Generate();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("index-iso-8859-6.txt maps no byte"), std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(Output()));

    indexes_["index-iso-8859-6.txt"] = arabic;
    indexes_.erase("index-iso-8859-16.txt");
    // Generate writes only what the map holds, so the copy written by the earlier run must also be
    // removed from the directory for the index to be missing.
    std::filesystem::remove(directory_.path() + "/index-iso-8859-16.txt");
    run = Generate();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot open " + directory_.path() + "/index-iso-8859-16.txt"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(Output()));

    // With the output path left out, the program reports its usage and exits with 2, apart from
    // the 1 of a refused index.
    run = RunProgram(OVIX_ISO_TABLEGEN, {directory_.path()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("usage: iso_tablegen index-directory output-file"), std::string::npos)
        << run.output;
}

}  // namespace
