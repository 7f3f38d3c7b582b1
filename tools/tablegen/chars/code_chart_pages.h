// The code chart table in the layout the library reads: the blocks and the stretches
// between them, and the chart of every run of 16 code points cut into pages of which
// identical ones are kept once.
#ifndef TABLEGEN_CODE_CHART_PAGES_H
#define TABLEGEN_CODE_CHART_PAGES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/chars/table_layout.h"
#include "tools/tablegen/chars/ucd_reader.h"

using CodeChartPage = std::array<uint16_t, codeChartPageRuns>;

struct CodeChartTables {
    std::vector<Chart> charts;
    std::size_t blocks = 0;
    std::size_t gaps = 0;
    std::size_t longestName = 0;
    std::vector<CodeChartPage> pages;
    std::vector<uint8_t> pageIndex;
};

// Blocks and the stretches between them, so that every code point has a chart. A chart
// that does not begin a run, more charts or pages than the layout numbers, or for a
// pinned release other counts than it gives, fail the run.
CodeChartTables BuildCodeChartTables(const std::string& path, const std::vector<Chart>& blocks,
                                     const ReleaseCounts* pinned);

#endif
