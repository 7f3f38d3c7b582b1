// One file of a corpus: the same reading, conversion and tally as a run on that file alone.
#include "tools/chartstat/count_one_source.h"

#include <memory>

#include "platform/exec/exec.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/count_source.h"

namespace {

struct FreeTable {
    void operator()(ChartCount* table) const { FreeVec(table); }
};

// The charts the tally filled, in chart order.
void KeepCharts(const ChartCount* table, SourceCounts* result) {
    for (uint32_t chart = 0; chart < kChartCount; ++chart) {
        const ChartCount& entry = table[chart];
        if (entry.count == 0) continue;
        result->charts.push_back(ChartTotal{chart, entry.first, entry.last, entry.count,
                                            std::string(entry.name)});
    }
}

}  // namespace

void CountOneSource(const OvixHandle& library, const ChunkSizes& sizes, SourceCounts* result) {
    result->charts.clear();
    ChartCount* made = nullptr;
    const SourceCount count = CountSource(library, result->path.c_str(), sizes, &made);
    // The charts are copied into growing memory, which may throw: the table goes anyway.
    const std::unique_ptr<ChartCount, FreeTable> table(made);
    result->status = count.failure == Failure::kNone ? SourceStatus::kCounted : SourceStatus::kFailed;
    result->failure = count.failure;
    result->error = count.error;
    result->detected = count.detected;
    result->encoding = count.encoding;
    result->damage = count.damage;
    result->codePoints = 0;
    if (count.failure != Failure::kNone) return;
    result->codePoints = count.tally.total;
    KeepCharts(table.get(), result);
}
