// ChartStat's work on one source: read, brought to UTF-8, counted per chart, reported.
#ifndef CHARTSTAT_COUNT_SOURCE_H
#define CHARTSTAT_COUNT_SOURCE_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/count_charts.h"
#include "tools/chartstat/source_counts.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/source/chunk_sizes.h"
#include "tools/pipeline/source/source_pieces.h"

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
    Damage damage;                     // ill-formed parts counted as U+FFFD
};

// Counts an opened source into a chart table that it makes (kChartCount entries), or
// leaves `*table` null: the first pass judges its encoding, the second decodes and
// counts, both a piece at a time (a text held whole is one piece). The text ends at its
// first zero; every ill-formed part of it counts as one U+FFFD, except damage that the
// library's decoders refuse, which stops the count as it always did. The caller frees the
// table with FreeVec.
SourceCount CountOpenSource(const OvixHandle& library, Source* source, ChartCount** table);

// Reads the named source (a path, or "-" or "*" for standard input) whole when it holds
// at most sizes.wholeLimit bytes, in chunks of sizes.chunk otherwise, and counts it.
// `*table` is the chart table it made (kChartCount entries), or null; the caller frees it
// with FreeVec whatever the result. Touches no memory but its own and the table's.
SourceCount CountSource(const OvixHandle& library, const char* path, const ChunkSizes& sizes,
                        ChartCount** table);

// The whole run on the named source: the report, or the messages of a failure; the run's
// result code.
int32_t AnalyseSource(const OvixHandle& library, const char* path);

#endif
