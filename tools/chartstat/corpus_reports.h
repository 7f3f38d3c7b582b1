// The reports of a corpus run, each made whole in memory and written at once.
#ifndef CHARTSTAT_CORPUS_REPORTS_H
#define CHARTSTAT_CORPUS_REPORTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chartstat/source_counts.h"

struct ReportChoices {
    bool totalOnly = false;  // the files that were counted are left out, failures are not
    bool byCount = false;    // charts largest count first, instead of in chart order
};

// The one-line reason a source failed or was skipped; empty for one counted.
std::string FailureText(const SourceCounts& source);

// "counted", "failed" or "skipped".
inline const char* StatusName(SourceStatus status) {
    switch (status) {
        case SourceStatus::kFailed:
            return "failed";
        case SourceStatus::kSkipped:
            return "skipped";
        case SourceStatus::kCounted:
            break;
    }
    return "counted";
}

// The line that heads a source's part of a report for people: its path, then why it
// was not counted, or its code points and encoding. True when its charts follow.
bool AppendSourceHeading(std::string& out, const SourceCounts& source);

// Whether a source has its own part in a report with these choices.
inline bool ShowsSource(const SourceCounts& source, const ReportChoices& choices) {
    return !choices.totalOnly || source.status != SourceStatus::kCounted;
}

// The charts in the order the choices ask for.
std::vector<ChartTotal> OrderedCharts(const std::vector<ChartTotal>& charts,
                                      const ReportChoices& choices);

// For people: each source's lines as a run on it alone prints them, then the total.
std::string TextReport(const std::vector<SourceCounts>& sources, const CorpusTotal& total,
                       const ReportChoices& choices);

// One JSON document (docs/chartstat.md has its schema).
std::string JSONReport(const std::vector<SourceCounts>& sources, const CorpusTotal& total,
                       const ReportChoices& choices);

// A header row, then one row per source and chart, then one per chart of the total.
std::string CSVReport(const std::vector<SourceCounts>& sources, const CorpusTotal& total,
                      const ReportChoices& choices);

// Appends text to out as a JSON string, quotes included. Bytes that are not UTF-8 are
// written as the escapes U+DC80 to U+DCFF, from which a reader gets the bytes back (in
// Python, os.fsencode).
void AppendJSONString(std::string& out, const std::string& text);

#endif
