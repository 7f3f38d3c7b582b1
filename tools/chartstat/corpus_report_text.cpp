// The corpus report for people.
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "tools/chartstat/corpus_reports.h"
#include "tools/chartstat/corpus_totals.h"
#include "tools/pipeline/decode/damage_message.h"
#include "tools/pipeline/decode/encoding_names.h"

namespace {

// A chart whose name begins with these seven characters gets a second line giving its range.
const char kGapName[] = " ----- ";

template <typename... Values>
void AppendFormatted(std::string& out, const char* format, Values... values) {
    // snprintf returns the length it would have written, so output longer than the buffer is cut
    // to 159 bytes; a negative return appends nothing.
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, values...);
    if (length > 0) out.append(line, std::min<size_t>(static_cast<size_t>(length), sizeof line - 1));
}

// The lines of a single run's report, with counts that may pass 32 bits.
void AppendChartLines(std::string& out, const std::vector<ChartTotal>& charts, uint64_t total) {
    for (const ChartTotal& chart : charts) {
        const uint64_t share = ShareHundredths(chart.count, total);
        // Counts are cast to signed 64 bits to match PRId64; a share of 1234 prints as " 12.34%"
        // inside the parentheses.
        AppendFormatted(out, "% 6" PRId64 " code points (% 3" PRId64 ".%02" PRId64 "%%) in \"",
                        static_cast<int64_t>(chart.count), static_cast<int64_t>(share / 100),
                        static_cast<int64_t>(share % 100));
        out += chart.name;
        out += "\" code chart.\n";
        // The name is compared on its first seven characters only, so any name that begins with
        // the marker qualifies.
        if (chart.name.compare(0, 7, kGapName) == 0) {
            AppendFormatted(out, "  -> U+%04" PRIX32 ", U+%04" PRIX32 "\n", chart.first,
                            chart.last);
        }
    }
}

}  // namespace

std::vector<ChartTotal> OrderedCharts(const std::vector<ChartTotal>& charts,
                                      const ReportChoices& choices) {
    // The list is copied so the caller's order survives; the sort is stable, so charts with equal
    // counts stay in chart order.
    std::vector<ChartTotal> ordered = charts;
    if (choices.byCount) SortByCount(ordered);
    return ordered;
}

// Returns false for a failed or skipped source after printing its reason, so the caller prints no
// charts for it.
bool AppendSourceHeading(std::string& out, const SourceCounts& source) {
    out += "\"" + source.path + "\": ";
    if (source.status != SourceStatus::kCounted) {
        out += FailureText(source) + "\n";
        return false;
    }
    AppendFormatted(out, "%" PRIu64 " code points, %s\n", source.codePoints,
                    EncodingName(source.encoding));
    return true;
}

std::string TextReport(const std::vector<SourceCounts>& sources, const CorpusTotal& total,
                       const ReportChoices& choices) {
    std::string out;
    for (const SourceCounts& source : sources) {
        // With TOTAL, counted sources drop out entirely, while a failure prints only its heading.
        if (!ShowsSource(source, choices) || !AppendSourceHeading(out, source)) continue;
        AppendChartLines(out, OrderedCharts(source.charts, choices), source.codePoints);
        // DamageLine follows the charts, reporting any ill-formed parts the source had.
        out += DamageLine(source.path.c_str(), source.damage);
    }
    // The blank line appears only when some source was printed, so a TOTAL run with no failures
    // starts directly with the total.
    if (!out.empty()) out += "\n";
    AppendFormatted(out,
                    "Total: %" PRIu64 " files, %" PRIu64 " counted, %" PRIu64 " failed, %" PRIu64
                    " skipped; %" PRIu64 " code points\n",
                    total.sources, total.counted, total.failed, total.skipped, total.codePoints);
    // The corpus's charts are summed across counted sources only, and each share is taken against
    // all the code points they hold together.
    AppendChartLines(out, OrderedCharts(total.charts, choices), total.codePoints);
    return out;
}
