#include "tools/transcoder/iso_tables.h"

#include <array>

#include "tools/transcoder/iso_index_tables.h"

namespace {

// Bytes 0xA1 to 0xFF of each part. The build writes the tables of most parts from the
// Encoding Standard's index files (IsoIndexTables); two are kept here. A byte that a part
// leaves undefined holds kIsoUndefined: read, it is no character of the text, and no
// code point is ever written as it.

// Part 1 is Latin-1: every byte stands for the code point of its own value.
constexpr std::array<IsoTableEntry, kIsoTableLength> Latin1Table() {
    std::array<IsoTableEntry, kIsoTableLength> table{};
    for (uint16_t i = 0; i < kIsoTableLength; ++i) {
        const uint16_t byte = static_cast<uint16_t>(0x100 - kIsoTableLength + i);
        table[i] = {byte, byte};
    }
    return table;
}
constexpr std::array<IsoTableEntry, kIsoTableLength> kIso8859_1 = Latin1Table();

// Part 11, Thai (TIS-620 with the no-break space), from the published ISO/IEC 8859
// mapping: the Encoding Standard has no index of this part; it reads the part's names as
// windows-874.
// clang-format off
constexpr IsoTableEntry kIso8859_11[kIsoTableLength] = {
    {0xA1, 0x0E01}, {0xA2, 0x0E02}, {0xA3, 0x0E03}, {0xA4, 0x0E04}, {0xA5, 0x0E05}, {0xA6, 0x0E06},
    {0xA7, 0x0E07}, {0xA8, 0x0E08}, {0xA9, 0x0E09}, {0xAA, 0x0E0A}, {0xAB, 0x0E0B}, {0xAC, 0x0E0C},
    {0xAD, 0x0E0D}, {0xAE, 0x0E0E}, {0xAF, 0x0E0F}, {0xB0, 0x0E10}, {0xB1, 0x0E11}, {0xB2, 0x0E12},
    {0xB3, 0x0E13}, {0xB4, 0x0E14}, {0xB5, 0x0E15}, {0xB6, 0x0E16}, {0xB7, 0x0E17}, {0xB8, 0x0E18},
    {0xB9, 0x0E19}, {0xBA, 0x0E1A}, {0xBB, 0x0E1B}, {0xBC, 0x0E1C}, {0xBD, 0x0E1D}, {0xBE, 0x0E1E},
    {0xBF, 0x0E1F}, {0xC0, 0x0E20}, {0xC1, 0x0E21}, {0xC2, 0x0E22}, {0xC3, 0x0E23}, {0xC4, 0x0E24},
    {0xC5, 0x0E25}, {0xC6, 0x0E26}, {0xC7, 0x0E27}, {0xC8, 0x0E28}, {0xC9, 0x0E29}, {0xCA, 0x0E2A},
    {0xCB, 0x0E2B}, {0xCC, 0x0E2C}, {0xCD, 0x0E2D}, {0xCE, 0x0E2E}, {0xCF, 0x0E2F}, {0xD0, 0x0E30},
    {0xD1, 0x0E31}, {0xD2, 0x0E32}, {0xD3, 0x0E33}, {0xD4, 0x0E34}, {0xD5, 0x0E35}, {0xD6, 0x0E36},
    {0xD7, 0x0E37}, {0xD8, 0x0E38}, {0xD9, 0x0E39}, {0xDA, 0x0E3A}, {0xDB, kIsoUndefined}, {0xDC, kIsoUndefined},
    {0xDD, kIsoUndefined}, {0xDE, kIsoUndefined}, {0xDF, 0x0E3F}, {0xE0, 0x0E40}, {0xE1, 0x0E41}, {0xE2, 0x0E42},
    {0xE3, 0x0E43}, {0xE4, 0x0E44}, {0xE5, 0x0E45}, {0xE6, 0x0E46}, {0xE7, 0x0E47}, {0xE8, 0x0E48},
    {0xE9, 0x0E49}, {0xEA, 0x0E4A}, {0xEB, 0x0E4B}, {0xEC, 0x0E4C}, {0xED, 0x0E4D}, {0xEE, 0x0E4E},
    {0xEF, 0x0E4F}, {0xF0, 0x0E50}, {0xF1, 0x0E51}, {0xF2, 0x0E52}, {0xF3, 0x0E53}, {0xF4, 0x0E54},
    {0xF5, 0x0E55}, {0xF6, 0x0E56}, {0xF7, 0x0E57}, {0xF8, 0x0E58}, {0xF9, 0x0E59}, {0xFA, 0x0E5A},
    {0xFB, 0x0E5B}, {0xFC, kIsoUndefined}, {0xFD, kIsoUndefined}, {0xFE, kIsoUndefined}, {0xFF, kIsoUndefined},
};
// clang-format on

}  // namespace

const char* const IsoPartNames[17] = {
    "Latin-1",
    "ISO-8859-1 (Western European)",
    "ISO-8859-2 (Central European)",
    "ISO-8859-3 (South European)",
    "ISO-8859-4 (North European)",
    "ISO-8859-5 (Cyrillic)",
    "ISO-8859-6 (Arabic)",
    "ISO-8859-7 (Greek)",
    "ISO-8859-8 (Hebrew)",
    "ISO-8859-9 (Turkish)",
    "ISO-8859-10 (Nordic)",
    "ISO-8859-11 (Thai)",
    "ISO-8859-12",
    "ISO-8859-13 (Baltic Rim)",
    "ISO-8859-14 (Celtic)",
    "ISO-8859-15 (Extended Western European)",
    "ISO-8859-16 (South-Eastern European)",
};

const IsoTableEntry* SelectIsoTable(uint32_t part) {
    if (part == 1) return kIso8859_1.data();
    if (part == 11) return kIso8859_11;
    return part < kIsoPartSlots ? IsoIndexTables[part] : nullptr;
}

uint8_t IsoDefaultReplacement(const IsoTableEntry* table) {
    if (table == nullptr) return kIsoQuestionMark;
    return table[kIsoInvertedQuestionMark - 0xA1].unicodeValue == kIsoInvertedQuestionMark
               ? kIsoInvertedQuestionMark
               : kIsoQuestionMark;
}
