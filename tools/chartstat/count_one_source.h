// One file of a corpus, read, brought to UTF-8 and counted per chart.
#ifndef CHARTSTAT_COUNT_ONE_SOURCE_H
#define CHARTSTAT_COUNT_ONE_SOURCE_H

#include "tools/pipeline/program/open_ovix.h"
#include "tools/chartstat/source_counts.h"
#include "tools/pipeline/source/chunk_sizes.h"

// Counts the source at result->path into *result, or records why it could not be, the
// same way as a run on that source alone: whole up to sizes.wholeLimit, in chunks beyond.
// Prints nothing, so that it can run on any thread: everything it touches besides the
// result is its own memory, and the library operations it calls work on caller memory
// only. A break that stops its reading is taken (kStopped), and the caller must stop the
// others.
void CountOneSource(const OvixHandle& library, const ChunkSizes& sizes, SourceCounts* result);

#endif
