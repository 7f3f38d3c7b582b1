// The corpus report as comma-separated values, one row per source and chart.
#include <cinttypes>
#include <cstdio>

#include "tools/chartstat/corpus_reports.h"
#include "tools/chartstat/corpus_totals.h"
#include "tools/pipeline/decode/encoding_names.h"

namespace {

// Thirteen columns, and every row must fill each of them: a file row's prefix supplies scope to
// code_points, AppendChart supplies chart to share, and the suffix supplies error_code and error.
// Each row ends in CR LF.
const char kHeader[] =
    "scope,path,status,encoding,code_points,chart,name,first,last,count,share,error_code,"
    "error\r\n";

// A field is quoted when it holds a separator, a quote or a line end; its quotes doubled.
void AppendField(std::string& out, const std::string& field) {
    // A field with none of these characters goes out bare; otherwise it is wrapped in quotes and
    // each quote is doubled, so a path a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A number and the separator after it.
void AppendNumber(std::string& out, uint64_t number) {
    // The trailing comma is part of the contract: callers append the next field straight after.
    out += std::to_string(number);
    out += ',';
}

// Hundredths split into whole and fractional parts: 1234 gives "12.34" and 5 gives "0.05".
std::string Share(uint64_t hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64 ".%02" PRIu64, hundredths / 100, hundredths % 100);
    return text;
}

// The fields from `chart` to `share` of one chart, or empty ones.
void AppendChart(std::string& out, const ChartTotal* chart, uint64_t total) {
    // Five commas give the six empty fields from chart to share, so a row without a chart keeps
    // the column count.
    if (chart == nullptr) {
        out += ",,,,,";
        return;
    }
    AppendNumber(out, chart->chart);
    AppendField(out, chart->name);
    out += ',';
    // first and last are widened to 64 bits so that all three numbers share one loop.
    for (const uint64_t number : {uint64_t{chart->first}, uint64_t{chart->last}, chart->count})
        AppendNumber(out, number);
    // Share ends the block without a separator; the row's suffix begins with the comma.
    out += Share(ShareHundredths(chart->count, total));
}

void AppendSourceRows(std::string& out, const SourceCounts& source, const ReportChoices& choices) {
    // The prefix and suffix are built once and repeated on each of this source's rows; encoding
    // stays empty when none was detected.
    std::string front = "file,";
    AppendField(front, source.path);
    front += ",";
    front += StatusName(source.status);
    front += ",";
    if (source.detected) AppendField(front, EncodingName(source.encoding));
    front += ',';
    AppendNumber(front, source.codePoints);
    std::string back = ",";
    // Only a failed or skipped source fills error_code and error; a counted one leaves both empty.
    if (source.status != SourceStatus::kCounted) {
        AppendNumber(back, static_cast<uint64_t>(source.error));
        AppendField(back, FailureText(source));
    } else {
        back += ",";
    }
    back += "\r\n";
    const std::vector<ChartTotal> charts = OrderedCharts(source.charts, choices);
    // A source without charts, such as one that failed, still gets one row so that its status
    // appears.
    if (charts.empty()) {
        out += front;
        AppendChart(out, nullptr, 0);
        out += back;
    }
    for (const ChartTotal& chart : charts) {
        out += front;
        AppendChart(out, &chart, source.codePoints);
        out += back;
    }
}

}  // namespace

std::string CSVReport(const std::vector<SourceCounts>& sources, const CorpusTotal& total,
                      const ReportChoices& choices) {
    std::string out = kHeader;
    for (const SourceCounts& source : sources) {
        if (ShowsSource(source, choices)) AppendSourceRows(out, source, choices);
    }
    // The total row leaves path, status and encoding empty, and its suffix leaves both error
    // fields empty.
    std::string front = "total,,,,";
    AppendNumber(front, total.codePoints);
    const std::vector<ChartTotal> charts = OrderedCharts(total.charts, choices);
    if (charts.empty()) {
        out += front;
        AppendChart(out, nullptr, 0);
        out += ",,\r\n";
    }
    for (const ChartTotal& chart : charts) {
        out += front;
        AppendChart(out, &chart, total.codePoints);
        out += ",,\r\n";
    }
    return out;
}
