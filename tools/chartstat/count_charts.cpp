// Counting code points per code chart and the report.
#include "count_charts.h"

#include "dos_print.hpp"

namespace {

const char kGapName[] = " ----- ";

bool Holds(const ChartCount& entry, CodePoint cp) {
    return entry.count != 0 && entry.first <= static_cast<uint32_t>(cp) &&
           static_cast<uint32_t>(cp) <= entry.last;
}

// Asks the library for the chart of cp and files it into the table; the entry, or null
// when the library knows no chart for it.
ChartCount* EnterChart(struct OvixIFace* ovix, ChartCount* table, CodePoint cp) {
    uint32_t first = 0;
    uint32_t last = 0;
    char name[kChartNameSize];
    int32_t chart = ovix->GetCodeChart(ovix, cp, &first, &last, name, kChartNameSize);
    if (chart < 0 || static_cast<uint32_t>(chart) >= kChartCount) return nullptr;
    ChartCount* entry = &table[chart];
    entry->first = first;
    entry->last = last;
    ovix->UTF8CopyChars(ovix, entry->name, name, kChartNameSize, kChartNameSize, nullptr);
    return entry;
}

// The truncated share of count in total, in hundredths of a percent.
void PrintReport(struct OvixIFace* ovix, const ChartCount* table, uint32_t total) {
    for (uint32_t chart = 0; chart < kChartCount; ++chart) {
        const ChartCount& entry = table[chart];
        if (entry.count == 0) continue;
        uint64_t percent = uint64_t{entry.count} * 100 / total;
        uint64_t hundredths = uint64_t{entry.count} * 10000 / total - 100 * percent;
        Printf("% 6ld code points (% 3ld.%02ld%%) in \"%s\" code chart.\n", entry.count, percent,
               hundredths, entry.name);
        if (ovix->UTF8StrNCmp(ovix, entry.name, kGapName, 7) == 0) {
            Printf("  -> U+%04lX, U+%04lX\n", entry.first, entry.last);
        }
    }
}

}  // namespace

bool CountCharts(struct OvixIFace* ovix, ChartCount* table, const char* text, uint32_t length) {
    const char* position = text;
    const char* end = text + length;
    ChartCount* lastUsed = &table[0];
    uint32_t total = 0;
    bool failed = false;
    while (position < end) {
        const char* next = position;
        CodePoint cp = ovix->UTF8GetCodePoint(ovix, position, position + 4, &next);
        if (cp == 0) break;
        ++total;
        // A decoder that resynchronised backwards may answer a position that is not
        // past this one; following it would count the same character for ever.
        if (cp < 0 || next <= position) {
            failed = true;
            break;
        }
        position = next;
        if (!Holds(*lastUsed, cp)) {
            lastUsed = EnterChart(ovix, table, cp);
            if (lastUsed == nullptr) {
                failed = true;
                break;
            }
        }
        lastUsed->count++;
    }
    if (failed) {
        Printf("Error occurred while obtaining character code charts...\n");
        return false;
    }
    PrintReport(ovix, table, total);
    return true;
}
