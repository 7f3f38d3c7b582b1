// property_tables.cpp: the property pages and words, and for the values of one- and
// two-byte UTF-8 their case forms and word starts again, one read away.
#include <cstdio>

#include "library/chars/case_word.h"
#include "tools/tablegen/chars/table_families.h"
#include "tools/tablegen/support/source_text.h"

// Writes the page index, the pages of word numbers and the distinct words. It then adds three
// precomputed case tables and a word-start bitset for the values below propTwoByteValues, so those
// values need no walk through the pages.
std::string PropertyTablesSource(const UcdTables& ucd) {
    const PropertyTables& tables = ucd.properties;
    std::string out = GeneratedNotice("UnicodeData.txt (Unicode " + ucd.unicodeVersion + ")") +
                      "#include \"library/chars/tables.h\"\n\n"
                      "const uint8_t PropPageIndex[propPageIndexSize] = {\n";
    AppendBytes(out, tables.pageIndex.data(), tables.pageIndex.size(), "    ");
    out += "};\n\nconst uint8_t PropPages[propPageCount][propPageSize] = {\n";
    for (std::size_t p = 0; p < tables.pages.size(); ++p) {
        out += "    {  // page " + std::to_string(p) + "\n";
        AppendBytes(out, tables.pages[p].data(), tables.pages[p].size(), "        ");
        out += "    },\n";
    }
    out += "};\n\nconst uint32_t PropWords[propWordCount] = {\n";
    // "0x%08X," needs 11 characters plus the terminator; the same buffer is reused below for
    // "0x%04X,".
    char text[16];
    for (std::size_t i = 0; i < tables.words.size(); ++i) {
        // Puts six words on each line, breaking after the sixth or after the last word.
        if (i % 6 == 0) out += "    ";
        std::snprintf(text, sizeof text, "0x%08X,", static_cast<unsigned>(tables.words[i]));
        out += text;
        out += (i % 6 == 5 || i + 1 == tables.words.size()) ? "\n" : " ";
    }
    // The words' upper- and lowercase forms again, one read away for the values of
    // two-byte forms.
    auto appendTwoByteForms = [&](const char* name, int32_t (*form)(int32_t, uint32_t)) {
        // Each table opens by closing the array before it, so the first call ends PropWords and
        // the caller's "};" ends the last table.
        out += "};\n\nconst uint32_t ";
        out += name;
        out += "[propTwoByteValues] = {\n";
        for (uint32_t cp = 0; cp < propTwoByteValues; ++cp) {
            // Words are read back through the built tables with WordOf, so the precomputed values
            // come from the same lookup the library performs.
            const uint32_t word = WordOf(tables, cp);
            const int32_t partner = form(static_cast<int32_t>(cp), word);
            if (cp % 8 == 0) out += "    ";
            std::snprintf(text, sizeof text, "0x%04X,", static_cast<unsigned>(partner));
            out += text;
            out += (cp % 8 == 7 || cp + 1 == propTwoByteValues) ? "\n" : " ";
        }
    };
    appendTwoByteForms("PropTwoByteUpper", UpperFromWord);
    appendTwoByteForms("PropTwoByteLower", LowerFromWord);
    // The third table is named for title case, but its values come from WordStartFromWord.
    appendTwoByteForms("PropTwoByteTitle", WordStartFromWord);
    // And title case's word starts for those values, a bit each.
    out += "};\n\nconst uint64_t PropTwoByteWordStarts[propTwoByteValues / 64] = {\n";
    // Each 64-bit set covers 64 consecutive values, with bit cp - first for cp. For example, 0x41
    // falls in the set that starts at 0x40, as bit 1.
    for (uint32_t first = 0; first < propTwoByteValues; first += 64) {
        uint64_t bits = 0;
        for (uint32_t cp = first; cp < first + 64; ++cp) {
            const uint32_t word = WordOf(tables, cp);
            if (WordStartsAfter(word)) bits |= uint64_t{1} << (cp - first);
        }
        char bitsText[24];
        // Puts four sets on each line: a line opens at a multiple of 256 and breaks after the set
        // at offset 192 or after the last set.
        if (first % 256 == 0) out += "    ";
        std::snprintf(bitsText, sizeof bitsText, "0x%016llXull,",
                      static_cast<unsigned long long>(bits));
        out += bitsText;
        out += (first % 256 == 192 || first + 64 == propTwoByteValues) ? "\n" : " ";
    }
    out += "};\n";
    return out;
}
