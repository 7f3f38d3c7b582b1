/*
 * Turns one part's index into its transcoder table in two steps. It first checks that each byte
 * from firstOwnByte up to kIsoFirstTableByte maps to itself. It then copies bytes
 * kIsoFirstTableByte to 0xFF into codePoints, and unmapped bytes become kIsoUndefined.
 */
#include "tools/tablegen/iso/iso_part_table.h"

#include "tools/tablegen/support/data_lines.h"

IsoPartTable BuildIsoPartTable(const IsoPartSource& source, const SingleByteIndex& index,
                               const std::string& path) {
    // Index entry p is byte 0x80 + p, so byte 0xA5 reads index[0x25].
    const auto codePointOf = [&](uint32_t byte) { return index[byte - 0x80]; };
    // Hex pads to four digits, and substr(2) drops the leading "00": byte 0xA5 gives "00A5", then
    // "A5".
    const auto byteText = [](uint32_t byte) { return "byte 0x" + Hex(byte).substr(2); };
    for (uint32_t byte = source.firstOwnByte; byte < kIsoFirstTableByte; ++byte) {
        if (codePointOf(byte) != byte) {
            Fail(path + ": " + byteText(byte) + " must stand for U+" + Hex(byte) +
                 ", as in every part");
        }
    }
    IsoPartTable table{source.part, source.indexFile, {}};
    for (uint32_t byte = kIsoFirstTableByte; byte <= 0xFF; ++byte) {
        const uint32_t codePoint = codePointOf(byte);
        // A real mapping to kIsoUndefined could not be told apart from an undefined byte.
        if (codePoint != kNoCodePoint && (codePoint > 0xFFFF || codePoint == kIsoUndefined)) {
            Fail(path + ": " + byteText(byte) + " stands for U+" + Hex(codePoint) +
                 ", which the table cannot hold");
        }
        table.codePoints[byte - kIsoFirstTableByte] =
            static_cast<uint16_t>(codePoint == kNoCodePoint ? kIsoUndefined : codePoint);
    }
    return table;
}
