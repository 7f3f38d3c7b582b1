// ChartStat's work on one source: read, brought to UTF-8, counted per chart, reported.
#ifndef CHARTSTAT_COUNT_SOURCE_H
#define CHARTSTAT_COUNT_SOURCE_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/count_charts.h"
#include "tools/chartstat/source_counts.h"
#include "tools/pipeline/source/chunk_sizes.h"
#include "tools/pipeline/source/load_file.h"

// The AmigaDOS error level: the run failed.
constexpr int32_t kChartStatFailed = 10;

// What the count of one source came to: all that a run on it alone tells, and all that a
// corpus keeps of it. Nothing is printed while it is made, so that sources can be counted
// on several threads at once.
struct SourceCount {
    Failure failure = Failure::kNone;  // kNone, or one of kAccess to kStopped
    int32_t error = 0;                 // the run's result code: 0, 10, 103 or the system's
    bool detected = false;             // the encoding was judged
    EncodingId encoding = ENC_UNKNOWN;
    ChartTally tally{true, 0, false};  // incomplete with kCharts
};

// Counts a source too large to be held whole into the table (zero-filled, kChartCount
// entries), a chunk at a time: the first pass judges its encoding, the second converts
// and counts.
SourceCount CountSourceInChunks(struct OvixIFace* ovix, SourceStream* source,
                                const ChunkSizes& sizes, ChartCount* table);

// Reads the named source (a path, or "-" or "*" for standard input) whole when it holds
// at most sizes.wholeLimit bytes, in chunks of sizes.chunk otherwise, and counts it.
// `*table` is the chart table it made (kChartCount entries), or null; the caller frees it
// with FreeVec whatever the result. Touches no memory but its own and the table's.
SourceCount CountSource(struct OvixIFace* ovix, const char* path, const ChunkSizes& sizes,
                        ChartCount** table);

// The whole run on the named source: the report, or the messages of a failure; the run's
// result code.
int32_t AnalyseSource(struct OvixIFace* ovix, const char* path);

#endif
