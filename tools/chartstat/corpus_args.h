// ChartStat's command line for more than one file, or with keywords.
#ifndef CHARTSTAT_CORPUS_ARGS_H
#define CHARTSTAT_CORPUS_ARGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chartstat/corpus_reports.h"

constexpr const char* kCorpusTemplate = "FILE/M/A,ALL/S,JSON/S,CSV/S,TOTAL/S,SORT/S,BARS/S,THREADS/N";

enum class ReportForm : uint8_t { kText, kJSON, kCSV, kBars };

struct CorpusChoices {
    std::vector<std::string> paths;
    bool all = false;
    ReportForm form = ReportForm::kText;
    ReportChoices report;
    uint32_t threads = 0;  // 0: as many as there are cores
};

// Reads the program's arguments by the template. On failure the reason is printed and
// the answer is the run's exit code, 10; 0 on success.
int32_t ReadCorpusArguments(CorpusChoices* choices);

#endif
