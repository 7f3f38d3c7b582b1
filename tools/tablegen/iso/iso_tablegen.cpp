// iso_tablegen: the Transcoder's ISO-8859 tables, built from index files of the WHATWG
// Encoding Standard.
//
//   iso_tablegen index-directory output-file
//
// Reads the index file of each part that iso_part_sources.h lists from the directory and
// writes the tables into the output file. Data that fails stops the run with a message,
// and nothing is written.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tablegen/iso/emit_iso_index_tables.h"
#include "tools/tablegen/iso/encoding_index.h"
#include "tools/tablegen/iso/iso_part_sources.h"
#include "tools/tablegen/iso/iso_part_table.h"
#include "tools/tablegen/support/data_lines.h"
#include "tools/tablegen/support/output_files.h"

const char* const kGeneratorName = "iso_tablegen";

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: iso_tablegen index-directory output-file\n");
        return 2;
    }
    const std::string indexDirectory = argv[1];
    const std::string output = argv[2];

    std::vector<IsoPartTable> tables;
    for (const IsoPartSource& source : kIsoPartSources) {
        const std::string path = indexDirectory + "/" + source.indexFile;
        tables.push_back(BuildIsoPartTable(source, ReadSingleByteIndex(path), path));
    }
    WriteFiles({{output, IsoIndexTablesSource(tables)}});
    return 0;
}
