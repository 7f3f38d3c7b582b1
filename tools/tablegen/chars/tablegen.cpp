// tablegen: the property table and the code chart table of ovix.library, built from
// a release of the Unicode Character Database (10.0.0 unless the build names another).
//
//   tablegen UnicodeData.txt Blocks.txt output-directory
//
// Writes a file per table family (table_families.h) into the output directory. The
// version of the data, read from the first line of Blocks.txt ("# Blocks-10.0.0.txt"),
// goes into the tables, and the library reports it at run time. The tables take the
// sizes the release gives them, within what their layout can number; for 10.0.0, the
// release the library is built from by default, they must come out exactly as that
// release gives them, so a damaged or hand-edited copy is caught. Data that fails either
// stops the run with a message, and nothing is written; the files are written all or
// none (WriteFiles).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tablegen/chars/table_families.h"
#include "tools/tablegen/chars/ucd_reader.h"
#include "tools/tablegen/support/data_lines.h"
#include "tools/tablegen/support/output_files.h"

const char* const kGeneratorName = "tablegen";

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tablegen UnicodeData.txt Blocks.txt output-directory\n");
        return 2;
    }
    const std::string unicodeData = argv[1];
    const std::string blocks = argv[2];
    const std::string outputDirectory = argv[3];

    UcdTables tables;
    tables.unicodeVersion = ReadUnicodeVersion(blocks);
    const ReleaseCounts* pinned = PinnedCounts(tables.unicodeVersion);
    tables.charts = BuildCodeChartTables(blocks, ReadBlocks(blocks, pinned), pinned);
    tables.properties = BuildPropertyTables(unicodeData, ReadUnicodeData(unicodeData), pinned);

    std::vector<OutputFile> files;
#define TABLEGEN_EMIT(file, emitter) \
    files.push_back({outputDirectory + "/" + file, emitter(tables)});
    TABLEGEN_TABLE_FAMILIES(TABLEGEN_EMIT)
#undef TABLEGEN_EMIT
    WriteFiles(files);
    return 0;
}
