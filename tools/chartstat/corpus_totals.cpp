// Adding up the sources of a corpus.
#include "tools/chartstat/corpus_totals.h"

#include <algorithm>

#include "tools/chartstat/chart_count.h"

CorpusTotal SumSources(const std::vector<SourceCounts>& sources) {
    CorpusTotal total;
    // Indexed by chart number, so that the sum comes out in chart order.
    std::vector<ChartTotal> byChart(kChartCount, ChartTotal{0, 0, 0, 0, std::string()});
    for (const SourceCounts& source : sources) {
        ++total.sources;
        switch (source.status) {
            case SourceStatus::kFailed:
                ++total.failed;
                continue;
            case SourceStatus::kSkipped:
                ++total.skipped;
                continue;
            case SourceStatus::kCounted:
                ++total.counted;
                break;
        }
        if (source.damage.count != 0) ++total.replaced;
        total.codePoints += source.codePoints;
        for (const ChartTotal& chart : source.charts) {
            if (chart.chart >= byChart.size()) byChart.resize(chart.chart + 1);
            ChartTotal& sum = byChart[chart.chart];
            if (sum.count == 0) sum = ChartTotal{chart.chart, chart.first, chart.last, 0, chart.name};
            sum.count += chart.count;
        }
    }
    for (ChartTotal& chart : byChart) {
        if (chart.count != 0) total.charts.push_back(std::move(chart));
    }
    return total;
}

void SortByCount(std::vector<ChartTotal>& charts) {
    std::stable_sort(charts.begin(), charts.end(), [](const ChartTotal& a, const ChartTotal& b) {
        return a.count > b.count;
    });
}

uint64_t ShareHundredths(uint64_t count, uint64_t total) {
    if (total == 0) return 0;
    // count × 10000 does not fit 64 bits in every corpus; 128 bits hold it, and the
    // quotient, at most 10000, fits again.
    using Wide = unsigned __int128;
    return static_cast<uint64_t>(Wide{count} * 10000 / total);
}
