// Many files: collected, counted on a pool of threads, summed and reported in one piece.
#include "tools/chartstat/corpus_run.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "tools/chartstat/bar_chart.h"
#include "tools/chartstat/corpus_args.h"
#include "tools/chartstat/corpus_reports.h"
#include "tools/chartstat/corpus_totals.h"
#include "tools/chartstat/count_pool.h"
#include "tools/chartstat/walk_paths.h"

namespace {

// The AmigaDOS error level of a run that failed.
constexpr int32_t kFailed = 10;

std::string MakeReport(const CorpusChoices& choices, const std::vector<SourceCounts>& sources,
                       const CorpusTotal& total) {
    switch (choices.form) {
        case ReportForm::kJSON:
            return JSONReport(sources, total, choices.report);
        case ReportForm::kCSV:
            return CSVReport(sources, total, choices.report);
        case ReportForm::kBars:
            return BarReport(sources, total, choices.report, StyleFor(STDOUT_FILENO));
        case ReportForm::kText:
            break;
    }
    return TextReport(sources, total, choices.report);
}

// The report in pieces the 32-bit Write takes; false when the output refused it.
bool WriteReport(const std::string& report) {
    constexpr size_t kPiece = 1 << 20;
    for (size_t at = 0; at < report.size(); at += kPiece) {
        const size_t size = std::min(kPiece, report.size() - at);
        if (Write(Output(), report.data() + at, static_cast<int32_t>(size)) !=
            static_cast<int32_t>(size))
            return false;
    }
    return true;
}

int32_t CountAndReport(const OvixHandle& library, const CorpusChoices& choices) {
    std::vector<SourceCounts> sources = CollectSources(choices.paths, choices.all);
    const bool whole = CountSources(library, sources, PoolSize(choices.threads, sources.size()));
    const CorpusTotal total = SumSources(sources);
    if (!WriteReport(MakeReport(choices, sources, total))) return kFailed;
    // Files a break left unread are failures of the run like any other, and so is a file
    // whose ill-formed parts were counted as U+FFFD.
    return whole && total.failed == 0 && total.replaced == 0 ? 0 : kFailed;
}

}  // namespace

int32_t RunCorpus(const OvixHandle& library) {
    CorpusChoices choices;
    if (int32_t error = ReadCorpusArguments(&choices)) return error;
    try {
        return CountAndReport(library, choices);
    } catch (const std::bad_alloc&) {
        Printf("Ran out of RAM!\n");
        return ERROR_NO_FREE_STORE;
    }
}
