// ChartStat's work on one source: read, brought to UTF-8, counted per chart, reported.
#ifndef CHARTSTAT_COUNT_SOURCE_H
#define CHARTSTAT_COUNT_SOURCE_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/count_charts.h"
#include "tools/pipeline/chunk_sizes.h"
#include "tools/pipeline/load_file.h"

// The AmigaDOS error level: the run failed.
constexpr int32_t kChartStatFailed = 10;

// Counts a source too large to be held whole into the table (zero-filled, kChartCount
// entries), a chunk at a time: the first pass judges its encoding, the second converts
// and counts. 0, or the run's result after printing why: 103 with "No success upon
// transcoding input file!" and "Ran out of RAM!" when the conversion fails or leaves
// nothing, "Can't access file" and the error number when the source cannot be read,
// 10 when it changed while it was read or a break came.
int32_t CountSourceInChunks(struct OvixIFace* ovix, const char* path, SourceStream* source,
                            const ChunkSizes& sizes, ChartCount* table, ChartTally* tally);

// The whole run on the named source (a path, or "-" or "*" for standard input): the
// report, or the messages of a failure; the run's result code.
int32_t AnalyseSource(struct OvixIFace* ovix, const char* path);

#endif
