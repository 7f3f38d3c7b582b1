// Charts as bars, for a person at a terminal.
#ifndef CHARTSTAT_BAR_CHART_H
#define CHARTSTAT_BAR_CHART_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chartstat/corpus_reports.h"
#include "tools/chartstat/source_counts.h"

struct BarStyle {
    uint32_t width;  // columns of a line
    bool blocks;     // block characters in eighths of a column; otherwise ASCII '#'
};

// How bars look on the file descriptor: the width from COLUMNS, else the terminal's, else
// 80; blocks only on a terminal whose locale (LC_ALL, LC_CTYPE, LANG, the first one set)
// is UTF-8.
BarStyle StyleFor(int descriptor);

// One line per chart: its name, a bar scaled so that the largest count fills the room
// the line leaves, the count and its share of `total`.
std::string BarLines(const std::vector<ChartTotal>& charts, uint64_t total, const BarStyle& style);

// Each source's bars under its name (failures as a line of their own), then the total's.
std::string BarReport(const std::vector<SourceCounts>& sources, const CorpusTotal& total,
                      const ReportChoices& choices, const BarStyle& style);

#endif
