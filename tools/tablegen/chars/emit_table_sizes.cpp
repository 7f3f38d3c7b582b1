// table_sizes.h: the sizes the release gave the tables.
#include "tools/tablegen/chars/table_families.h"
#include "tools/tablegen/support/source_text.h"

// The sizes the release gave, for the declarations of the tables and for the build's
// comparison with what it read into the public header.
std::string TableSizesHeader(const UcdTables& ucd) {
    const PropertyTables& properties = ucd.properties;
    const CodeChartTables& charts = ucd.charts;
    const auto constant = [](const char* name, std::size_t value) {
        return std::string("inline constexpr std::size_t ") + name + " = " + std::to_string(value) +
               ";\n";
    };
    return GeneratedNotice("UnicodeData.txt and Blocks.txt (Unicode " + ucd.unicodeVersion + ")") +
           "#ifndef OVIX_CHARS_TABLE_SIZES_H\n"
           "#define OVIX_CHARS_TABLE_SIZES_H\n\n"
           "#include <cstddef>\n"
           "#include <string_view>\n\n"
           "inline constexpr std::string_view tablesUnicodeVersion = \"" +
           ucd.unicodeVersion + "\";\n" + constant("propPageCount", properties.pages.size()) +
           constant("propWordCount", properties.words.size()) +
           constant("codeChartBlockCount", charts.blocks) +
           constant("codeChartGapCount", charts.gaps) +
           constant("codeChartPageCount", charts.pages.size()) +
           constant("codeChartLongestName", charts.longestName) + "\n#endif\n";
}
