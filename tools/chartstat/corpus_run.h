// A ChartStat run over many files and folders.
#ifndef CHARTSTAT_CORPUS_RUN_H
#define CHARTSTAT_CORPUS_RUN_H

#include <cstdint>

#include "tools/pipeline/program/open_ovix.h"

// Reads the command line by the corpus template, counts and reports; the exit code: 0
// when every file was counted whole, 10 when any failed (Ctrl-C leaves the rest failed)
// or the arguments are wrong, 103 when the report itself finds no memory.
int32_t RunCorpus(const OvixHandle& library);

#endif
