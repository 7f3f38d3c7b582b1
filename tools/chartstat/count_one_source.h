// One file of a corpus, loaded, brought to UTF-8 and counted per chart.
#ifndef CHARTSTAT_COUNT_ONE_SOURCE_H
#define CHARTSTAT_COUNT_ONE_SOURCE_H

#include "library/frame/ovix_interface.h"
#include "tools/chartstat/source_counts.h"

// Counts the file at result->path into *result, or records why it could not be. Prints
// nothing, so that it can run on any thread: everything it touches besides the result
// is its own memory, and the library operations it calls work on caller memory only.
void CountOneSource(struct OvixIFace* ovix, SourceCounts* result);

#endif
