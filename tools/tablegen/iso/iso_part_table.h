// A part's bytes 0xA1 to 0xFF as the Transcoder's table holds them, taken from an index
// file of the Encoding Standard.
#ifndef TABLEGEN_ISO_PART_TABLE_H
#define TABLEGEN_ISO_PART_TABLE_H

#include <array>
#include <cstdint>
#include <string>

#include "tools/tablegen/iso/encoding_index.h"
#include "tools/tablegen/iso/iso_part_sources.h"
#include "tools/transcoder/iso_tables.h"

// The first byte that has an entry.
constexpr uint32_t kIsoFirstTableByte = 0x100 - kIsoTableLength;

struct IsoPartTable {
    uint32_t part;
    std::string indexFile;
    // Entry i holds byte kIsoFirstTableByte + i: its code point, or kIsoUndefined.
    std::array<uint16_t, kIsoTableLength> codePoints;
};

// The part's table from its index, read from `path`. A byte up to 0xA0 that the index
// does not give its own value, a code point above U+FFFF, or U+FFFD, which the table
// keeps for undefined bytes, fail the run.
IsoPartTable BuildIsoPartTable(const IsoPartSource& source, const SingleByteIndex& index,
                               const std::string& path);

#endif
