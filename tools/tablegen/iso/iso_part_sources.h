// Where each ISO-8859 part's table comes from: an index file of the Encoding Standard
// (tools/tablegen/encoding-standard), and the first byte from which that index is the
// part's. Parts 1 and 11 are not here: tools/transcoder/iso_tables.cpp keeps them.
#ifndef TABLEGEN_ISO_PART_SOURCES_H
#define TABLEGEN_ISO_PART_SOURCES_H

#include <cstdint>

struct IsoPartSource {
    uint32_t part;
    const char* indexFile;
    // From this byte up to 0xA0 the index must give each byte its own value, as every
    // part does with the C1 controls and the no-break space, which need no entry.
    uint32_t firstOwnByte;
};

inline constexpr IsoPartSource kIsoPartSources[] = {
    {2, "index-iso-8859-2.txt", 0x80},
    {3, "index-iso-8859-3.txt", 0x80},
    {4, "index-iso-8859-4.txt", 0x80},
    {5, "index-iso-8859-5.txt", 0x80},
    {6, "index-iso-8859-6.txt", 0x80},
    {7, "index-iso-8859-7.txt", 0x80},
    {8, "index-iso-8859-8.txt", 0x80},
    // The Standard has no index of ISO-8859-9: it reads that part as windows-1254, whose
    // bytes from 0xA0 on are the part's, and whose bytes below are printable characters
    // where the part has the C1 controls.
    {9, "index-windows-1254.txt", 0xA0},
    {10, "index-iso-8859-10.txt", 0x80},
    {13, "index-iso-8859-13.txt", 0x80},
    {14, "index-iso-8859-14.txt", 0x80},
    {15, "index-iso-8859-15.txt", 0x80},
    {16, "index-iso-8859-16.txt", 0x80},
};

#endif
