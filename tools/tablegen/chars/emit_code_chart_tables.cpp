// code_chart_tables.cpp: the release's version, its code charts, and the chart of every
// run of 16 code points.
#include <cstdio>

#include "tools/tablegen/chars/table_families.h"
#include "tools/tablegen/support/source_text.h"

// Builds the source text in the order the declarations name: the version string, the shared gap
// name, one record per chart, the page index bytes, and then each distinct page of chart numbers.
std::string CodeChartTablesSource(const UcdTables& ucd) {
    const CodeChartTables& tables = ucd.charts;
    std::string out = GeneratedNotice("Blocks.txt (Unicode " + ucd.unicodeVersion + ")") +
                      "#include \"library/chars/tables.h\"\n\n"
                      "const char UnicodeVersion[] = \"" +
                      ucd.unicodeVersion + "\";\n\nconst char CodeChartGapName[] = \"";
    out += codeChartGapText;
    out += "\";\n\nconst CodeChartRecord CodeCharts[OVIX_CODE_CHART_COUNT] = {\n";
    // The record prefix is four spaces and two six-digit hex values. That comes to 25 characters
    // plus the terminator, and the highest code point, 0x10FFFF, still needs only six digits.
    char text[32];
    for (std::size_t n = 0; n < tables.charts.size(); ++n) {
        const Chart& chart = tables.charts[n];
        std::snprintf(text, sizeof text, "    {0x%06X, 0x%06X, ",
                      static_cast<unsigned>(chart.first), static_cast<unsigned>(chart.last));
        out += text;
        // Every gap points at the one CodeChartGapName array instead of repeating its text.
        if (chart.name.empty()) {
            out += "CodeChartGapName";
        } else {
            out += '"';
            for (char c : chart.name) {
                // Quotes and backslashes are escaped so the name stays a valid C++ string literal.
                // ReadBlocks already limits names to printable ASCII, so no other character needs
                // escaping.
                if (c == '"' || c == '\\') out += '\\';
                out += c;
            }
            out += '"';
        }
        // The trailing comment numbers each record, and that number is what the page tables store.
        out += "},  // " + std::to_string(n) + "\n";
    }
    out += "};\n\nconst uint8_t CodeChartPageIndex[codeChartPageIndexSize] = {\n";
    AppendBytes(out, tables.pageIndex.data(), tables.pageIndex.size(), "    ");
    out += "};\n\nconst uint16_t CodeChartPages[codeChartPageCount][codeChartPageRuns] = {\n";
    for (std::size_t p = 0; p < tables.pages.size(); ++p) {
        out += "    {";
        for (std::size_t run = 0; run < codeChartPageRuns; ++run) {
            out += std::to_string(tables.pages[p][run]);
            // Puts a comma between the entries of a page but none after its last.
            if (run + 1 < codeChartPageRuns) out += ", ";
        }
        out += "},  // page " + std::to_string(p) + "\n";
    }
    out += "};\n";
    return out;
}
