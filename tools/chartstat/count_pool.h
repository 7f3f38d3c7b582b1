// Counting the sources of a corpus on a fixed number of threads.
#ifndef CHARTSTAT_COUNT_POOL_H
#define CHARTSTAT_COUNT_POOL_H

#include <cstdint>
#include <vector>

#include "tools/pipeline/program/open_ovix.h"
#include "tools/chartstat/source_counts.h"

// The threads a run uses: the number asked for (0: none asked), never more than the
// processor has cores nor more than there are sources, and at least one.
uint32_t PoolSize(uint32_t asked, size_t sources);

// Counts every source still to be counted on `threads` threads. Each result lands in
// its own entry, so the order of the report never depends on which thread was first.
// After Ctrl-C the sources not yet begun are marked as stopped; true when none was.
bool CountSources(const OvixHandle& library, std::vector<SourceCounts>& sources, uint32_t threads);

#endif
