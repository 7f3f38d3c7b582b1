// The files of the Unicode Character Database that the character tables are made from,
// read into records: UnicodeData.txt's categories and simple case mappings, and
// Blocks.txt's blocks and the release's version.
#ifndef TABLEGEN_UCD_READER_H
#define TABLEGEN_UCD_READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/tablegen/chars/release_counts.h"

// What UnicodeData.txt says of one code point; a code point it does not list is Cn and
// maps to itself.
struct CharData {
    uint32_t category;
    uint32_t upper;
    uint32_t lower;
    uint32_t title;
};

// Every code point's record, indexed by code point.
std::vector<CharData> ReadUnicodeData(const std::string& path);

struct Chart {
    uint32_t first;
    uint32_t last;
    std::string name;  // empty for a gap
};

std::vector<Chart> ReadBlocks(const std::string& path, const ReleaseCounts* pinned);

// The version of the database, from the file's first line, "# Blocks-VERSION.txt": the
// one place it is written, so the library cannot report another than its tables hold.
std::string ReadUnicodeVersion(const std::string& path);

#endif
