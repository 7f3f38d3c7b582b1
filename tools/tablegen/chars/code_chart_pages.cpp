/*
 * Turns the ordered list of blocks into a chart list with no holes and then into the paged lookup
 * the library reads. Unnamed gap charts fill every stretch between blocks, from 0 up to
 * kLastCodePoint. Each chart must start on a run boundary. Every page of codeChartPageRuns runs is
 * then filled with chart numbers, and identical pages are merged through NumberByFirstAppearance.
 * The chart count and the page count are checked against the layout's limits and, when a release
 * is pinned, against its exact counts.
 */
#include "tools/tablegen/chars/code_chart_pages.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "library/codec/utf8_bytes.h"
#include "tools/tablegen/chars/first_appearance.h"
#include "tools/tablegen/support/data_lines.h"

using ovix::utf8::kLastCodePoint;

CodeChartTables BuildCodeChartTables(const std::string& path, const std::vector<Chart>& blocks,
                                     const ReleaseCounts* pinned) {
    CodeChartTables tables;
    tables.blocks = blocks.size();
    std::size_t& gaps = tables.gaps;
    uint32_t next = 0;
    // Adds a gap chart from `next` up to `last` only when that stretch is not empty. For example,
    // a block ending at 0x7F sets next to 0x80, so a following block at 0x100 leaves the gap
    // 0x80..0xFF. Adjacent blocks add nothing.
    auto addGapTo = [&](uint32_t last) {
        if (next <= last) {
            tables.charts.push_back({next, last, ""});
            ++gaps;
        }
    };
    for (const Chart& block : blocks) {
        // The guard keeps first - 1 from wrapping around when a block starts at code point 0.
        if (block.first > 0) addGapTo(block.first - 1);
        tables.charts.push_back(block);
        // This relies on ReadBlocks giving strictly increasing blocks that do not overlap, so
        // `next` only moves forward.
        next = block.last + 1;
    }
    // Covers the tail after the last block; if that block ends at kLastCodePoint, next is past it
    // and no gap is added.
    addGapTo(kLastCodePoint);

    if (pinned != nullptr && gaps != pinned->gaps) {
        Fail(path + ": the blocks leave " + std::to_string(gaps) +
             " stretches outside any block where Unicode " + std::string(pinned->version) +
             " leaves " + std::to_string(pinned->gaps));
    }
    RequireNumberable(path, tables.charts.size(), codeChartMaxCharts, "code charts",
                      "a 16-bit chart number");
    // The search for the longest name starts from the gap text's length, because gap records are
    // emitted with that shared name.
    tables.longestName = std::strlen(codeChartGapText);
    for (const Chart& chart : tables.charts) {
        tables.longestName = std::max(tables.longestName, chart.name.size());
    }
    // The lookup answers a whole run of 16 code points with one chart number.
    for (const Chart& chart : tables.charts) {
        // For example, a chart starting at 0x1F650 passes, while one starting at 0x1F655 stops the
        // run.
        if (chart.first % codeChartRunSize != 0) {
            Fail(path + ": the chart " + (chart.name.empty() ? "gap" : "\"" + chart.name + "\"") +
                 " at " + Hex(chart.first) + " does not begin at a multiple of 16");
        }
    }

    // The chart of every run, cut into pages of 256 code points; identical pages are
    // kept once, numbered by first appearance, as the property pages are.
    std::map<CodeChartPage, std::size_t> pageNumbers;
    std::size_t chart = 0;
    // `chart` carries over between pages, because charts are contiguous and in order, so each
    // run's chart is found by moving forward only.
    for (uint32_t start = 0; start <= kLastCodePoint; start += codeChartPageSize) {
        CodeChartPage page;
        for (std::size_t run = 0; run < codeChartPageRuns; ++run) {
            const uint32_t cp = start + static_cast<uint32_t>(run * codeChartRunSize);
            while (tables.charts[chart].last < cp) ++chart;
            // The chart count was already held to codeChartMaxCharts above, which is what lets a
            // number be stored in 16 bits.
            page[run] = static_cast<uint16_t>(chart);
        }
        tables.pageIndex.push_back(
            static_cast<uint8_t>(NumberByFirstAppearance(page, pageNumbers, tables.pages)));
    }
    RequireNumberable(path, tables.pages.size(), codeChartMaxPages, "distinct code chart pages",
                      "a one-byte page number");
    RequirePinnedCount(path, "Blocks.txt", tables.pages.size(), "distinct code chart pages", pinned,
                       &ReleaseCounts::chartPages);
    return tables;
}
