// ascii_word_starts.h: title case's word starts among the ASCII characters.
#include <cstdio>

#include "library/chars/case_word.h"
#include "tools/tablegen/chars/table_families.h"
#include "tools/tablegen/support/source_text.h"

// The ASCII characters after which title case begins a word, as two 64-bit sets: the
// vector kernels classify a block of ASCII by them without reading a word per byte.
std::string AsciiWordStartsHeader(const UcdTables& ucd) {
    uint64_t bits[2] = {0, 0};
    for (uint32_t cp = 0; cp < 0x80; ++cp) {
        const uint32_t word = WordOf(ucd.properties, cp);
        if (WordStartsAfter(word)) bits[cp >> 6] |= uint64_t{1} << (cp & 63);
    }
    char text[64];
    std::snprintf(text, sizeof text, "    0x%016llXull,\n    0x%016llXull,\n",
                  static_cast<unsigned long long>(bits[0]),
                  static_cast<unsigned long long>(bits[1]));
    return GeneratedNotice("UnicodeData.txt (Unicode " + ucd.unicodeVersion + ")") +
           "#ifndef OVIX_CHARS_ASCII_WORD_STARTS_H\n"
           "#define OVIX_CHARS_ASCII_WORD_STARTS_H\n\n"
           "#include <cstdint>\n\n"
           "// Bit c of word c / 64: a word begins after ASCII character c.\n"
           "inline constexpr uint64_t asciiWordStarts[2] = {\n" +
           std::string(text) + "};\n\n#endif\n";
}
