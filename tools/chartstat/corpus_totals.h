// The corpus as a whole: what its sources add up to.
#ifndef CHARTSTAT_CORPUS_TOTALS_H
#define CHARTSTAT_CORPUS_TOTALS_H

#include <vector>

#include "tools/chartstat/source_counts.h"

// Sums the sources: the numbers of sources by status, and the code points and charts of
// those counted. A source that failed adds nothing, as a run on it alone reports none.
CorpusTotal SumSources(const std::vector<SourceCounts>& sources);

// Largest count first; equal counts in chart order.
void SortByCount(std::vector<ChartTotal>& charts);

// The share of count in total, truncated to hundredths of a percent: 12.34% is 1234.
uint64_t ShareHundredths(uint64_t count, uint64_t total);

#endif
