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

// The code point of a byte that the part leaves undefined: U+FFFD, which no part holds,
// so that reading such a byte gives the replacement character and no code point is
// ever written as it.
constexpr uint16_t kIsoUndefined = 0xFFFD;

// The byte written for a code point the part cannot hold when REPCHAR names none: "¿"
// where 0xBF is that sign (Latin-1, parts 1, 9 and 15), elsewhere "?", since 0xBF is a
// letter or a sign of its own there.
constexpr uint8_t kIsoInvertedQuestionMark = 0xBF;
constexpr uint8_t kIsoQuestionMark = '?';
uint8_t IsoDefaultReplacement(const struct IsoTableEntry* table);

// Display names by part number; index 0 names plain Latin-1, chosen by no part.
extern const char* const IsoPartNames[17];

// The table of parts 1-11 and 13-16; null for any other number (there is no part 12).
const IsoTableEntry* SelectIsoTable(uint32_t part);

#endif
