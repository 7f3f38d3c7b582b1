// The corpus report as one JSON document.
#include <cinttypes>
#include <cstdio>
#include <initializer_list>

#include "library/codec/utf8_bytes.h"
#include "tools/chartstat/corpus_reports.h"
#include "tools/chartstat/corpus_totals.h"
#include "tools/pipeline/decode/encoding_names.h"

namespace {

// Bytes of the well-formed character at p, or 0: no overlong form, no surrogate, nothing
// beyond U+10FFFF, nothing cut off by the end.
size_t WellFormedLength(const uint8_t* p, const uint8_t* end) {
    // DecodeStrict reports in value what it read and returns the position after it; a negative
    // value means nothing decodable was found there.
    int32_t value = 0;
    const uint8_t* next = ovix::utf8::DecodeStrict(p, end, &value);
    const auto length = static_cast<size_t>(next - p);
    if (value < 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    // Above U+10FFFF the decoder answers U+FFFD, whose form is shorter than what it read.
    return ovix::utf8::EncodedLength(value) == length ? length : 0;
}

void AppendEscape(std::string& out, unsigned value) {
    char escape[8];
    // Lower-case hex with four digits, so eight bytes hold backslash, u, the digits and the
    // terminating zero for every value up to 0xDCFF.
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    out += escape;
}

void AppendNumber(std::string& out, uint64_t value) {
    out += std::to_string(value);
}

struct NumberMember {
    const char* name;
    uint64_t value;
};

// ", "name": value" for each member.
void AppendMembers(std::string& out, std::initializer_list<NumberMember> members) {
    // Each member starts with a comma, so the list must follow a member already written.
    for (const NumberMember& member : members) {
        out += ", \"";
        out += member.name;
        out += "\": ";
        AppendNumber(out, member.value);
    }
}

// A share of hundredths of a percent as a decimal number: 1234 is 12.34.
void AppendShare(std::string& out, uint64_t hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64 ".%02" PRIu64, hundredths / 100, hundredths % 100);
    out += text;
}

void AppendCharts(std::string& out, const std::vector<ChartTotal>& charts, uint64_t total,
                  const char* indent) {
    // An empty list stays "[]" on the same line rather than opening an indented block.
    if (charts.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (size_t i = 0; i < charts.size(); ++i) {
        const ChartTotal& chart = charts[i];
        out += indent;
        out += "  {\"chart\": ";
        AppendNumber(out, chart.chart);
        out += ", \"name\": ";
        AppendJSONString(out, chart.name);
        AppendMembers(out, {{"first", chart.first}, {"last", chart.last}, {"count", chart.count}});
        out += ", \"share\": ";
        AppendShare(out, ShareHundredths(chart.count, total));
        // Every element but the last takes a comma, because JSON permits no comma before the
        // closing bracket.
        out += i + 1 < charts.size() ? "},\n" : "}\n";
    }
    out += indent;
    out += "]";
}

void AppendSource(std::string& out, const SourceCounts& source, const ReportChoices& choices) {
    out += "    {\"path\": ";
    AppendJSONString(out, source.path);
    out += ", \"status\": \"";
    out += StatusName(source.status);
    out += "\",\n     \"encoding\": ";
    // encoding is null when detection found none, and an object holding its id and name otherwise.
    if (source.detected) {
        out += "{\"id\": ";
        AppendNumber(out, source.encoding);
        out += ", \"name\": ";
        AppendJSONString(out, EncodingName(source.encoding));
        out += "}";
    } else {
        out += "null";
    }
    out += ", \"code_points\": ";
    AppendNumber(out, source.codePoints);
    out += ",\n     \"error\": ";
    if (source.status == SourceStatus::kCounted) {
        out += "null";
    } else {
        out += "{\"code\": ";
        AppendNumber(out, static_cast<uint64_t>(source.error));
        out += ", \"message\": ";
        AppendJSONString(out, FailureText(source));
        out += "}";
    }
    // Ill-formed parts of a counted source, each counted as U+FFFD.
    out += ", \"replaced\": ";
    // replaced is null for a source with no ill-formed parts; otherwise it gives their count and
    // the offset of the first.
    if (source.damage.count == 0) {
        out += "null";
    } else {
        out += "{\"count\": ";
        AppendNumber(out, source.damage.count);
        AppendMembers(out, {{"first_at", source.damage.firstOffset}});
        out += "}";
    }
    out += ",\n     \"charts\": ";
    AppendCharts(out, OrderedCharts(source.charts, choices), source.codePoints, "     ");
    out += "}";
}

}  // namespace

void AppendJSONString(std::string& out, const std::string& text) {
    out += '"';
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* end = p + text.size();
    while (p < end) {
        const uint8_t byte = *p;
        // Quote and backslash are the two printable characters that JSON requires to be
        // backslash-escaped.
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
            ++p;
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, byte);
            ++p;
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++p;
        } else if (size_t length = WellFormedLength(p, end)) {
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
        } else {
            // One byte at a time: what follows may be well-formed again.
            AppendEscape(out, 0xDC00u + byte);
            ++p;
        }
    }
    out += '"';
}

std::string JSONReport(const std::vector<SourceCounts>& sources, const CorpusTotal& total,
                       const ReportChoices& choices) {
    std::string out = "{\n  \"files\": [";
    // first stays true until a source is written; it picks the separator before each entry and the
    // closing layout of the array.
    bool first = true;
    for (const SourceCounts& source : sources) {
        if (!ShowsSource(source, choices)) continue;
        out += first ? "\n" : ",\n";
        first = false;
        AppendSource(out, source, choices);
    }
    // With no source shown, the array closes on its own line as "[]"; otherwise the closing
    // bracket goes on a new line, indented.
    out += first ? "],\n" : "\n  ],\n";
    out += "  \"total\": {\"files\": ";
    AppendNumber(out, total.sources);
    // files counts every source, while counted, failed and skipped split it by status.
    AppendMembers(out, {{"counted", total.counted},
                        {"failed", total.failed},
                        {"skipped", total.skipped},
                        {"code_points", total.codePoints}});
    out += ",\n    \"charts\": ";
    AppendCharts(out, OrderedCharts(total.charts, choices), total.codePoints, "    ");
    out += "}\n}\n";
    return out;
}
