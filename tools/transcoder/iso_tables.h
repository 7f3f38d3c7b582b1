// The single-byte character sets the Transcoder reads and writes besides Latin-1.
#ifndef TRANSCODER_ISO_TABLES_H
#define TRANSCODER_ISO_TABLES_H

#include <cstdint>

struct IsoTableEntry {
    uint16_t byteValue;
    uint16_t unicodeValue;
};

// Bytes 0xA1..0xFF; entry i holds byte 0xA1 + i. Bytes up to 0xA0 mean the same code
// point in every part and need no entry.
constexpr uint32_t kIsoTableLength = 95;

// Display names by part number; index 0 names plain Latin-1, chosen by no part.
extern const char* const IsoPartNames[17];

// The table of parts 1-11 and 13-16; null for any other number (there is no part 12).
const IsoTableEntry* SelectIsoTable(uint32_t part);

#endif
