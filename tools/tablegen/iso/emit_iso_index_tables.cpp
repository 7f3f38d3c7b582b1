/*
 * Writes generated C++ source for the transcoder's ISO-8859 tables. There is one constexpr entry
 * array per part, then a pointer array indexed by part number in which parts without a table stay
 * nullptr.
 */
#include "tools/tablegen/iso/emit_iso_index_tables.h"

#include <cstdio>

#include "tools/tablegen/support/data_lines.h"
#include "tools/tablegen/support/source_text.h"
#include "tools/transcoder/iso_index_tables.h"

namespace {

std::string TableName(uint32_t part) {
    return "kIso8859_" + std::to_string(part);
}

// Six entries to a line; an undefined byte is written by the constant's name.
void AppendEntries(std::string& out, const IsoPartTable& table) {
    // The longer undefined entry, " {0x%02X, kIsoUndefined},", takes 23 characters, which fits
    // with its terminator.
    char text[32];
    for (uint32_t i = 0; i < kIsoTableLength; ++i) {
        // Puts six entries on each line; each entry's leading space adds to these three for a
        // four-space indent.
        if (i % 6 == 0) out += "   ";
        // Entry i describes byte kIsoFirstTableByte + i.
        const uint32_t byte = kIsoFirstTableByte + i;
        const uint16_t codePoint = table.codePoints[i];
        if (codePoint == kIsoUndefined) {
            std::snprintf(text, sizeof text, " {0x%02X, kIsoUndefined},", byte);
        } else {
            std::snprintf(text, sizeof text, " {0x%02X, 0x%04X},", byte, codePoint);
        }
        out += text;
        if (i % 6 == 5 || i + 1 == kIsoTableLength) out += "\n";
    }
}

}  // namespace

std::string IsoIndexTablesSource(const std::vector<IsoPartTable>& tables) {
    std::string out = GeneratedNotice("the Encoding Standard's index files") +
                      "#include \"tools/transcoder/iso_index_tables.h\"\n\nnamespace {\n";
    // The "nullptr" text doubles as the mark of a free slot, so the check below can tell an empty
    // slot from a part that was already written.
    std::vector<std::string> slots(kIsoPartSlots, "nullptr");
    for (const IsoPartTable& table : tables) {
        // A part number beyond the slot array, or a part given twice, stops the run.
        if (table.part >= kIsoPartSlots || slots[table.part] != "nullptr") {
            Fail("ISO-8859-" + std::to_string(table.part) + " has no slot of its own");
        }
        slots[table.part] = TableName(table.part);
        out += "\n// ISO-8859-" + std::to_string(table.part) + ", from " + table.indexFile +
               ".\nconstexpr IsoTableEntry " + TableName(table.part) + "[kIsoTableLength] = {\n";
        AppendEntries(out, table);
        out += "};\n";
    }
    out += "\n}  // namespace\n\nconst IsoTableEntry* const IsoIndexTables[kIsoPartSlots] = {\n";
    // Every slot is written, including empty ones, so the array always has kIsoPartSlots entries.
    for (uint32_t part = 0; part < kIsoPartSlots; ++part) {
        out += "    " + slots[part] + ",  // part " + std::to_string(part) + "\n";
    }
    out += "};\n";
    return out;
}
