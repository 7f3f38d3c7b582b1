// ChartStat's count as it was first made, one library call per character: the plain
// count that the count in chunks is compared with, in the tests and by the fuzzer.
#ifndef TESTS_CHARTSTAT_TALLY_BY_CHARACTER_H
#define TESTS_CHARTSTAT_TALLY_BY_CHARACTER_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/count_charts.h"

// The count decodes one code point at a time, reading at most 4 bytes, and looks a chart up only
// when the code point leaves the range of the chart used last. It fills the caller's table and
// returns whether the text counted to its end, along with the total.
inline ChartTally TallyByCharacter(struct OvixIFace* ovix, ChartCount* table, const char* text,
                                   uint32_t length) {
    const char* position = text;
    const char* end = text + length;
    // Table entry 0 has no range yet, so its zero count forces a lookup for the first character.
    ChartCount* lastUsed = &table[0];
    uint32_t total = 0;
    while (position < end) {
        const char* next = position;
        CodePoint cp = ovix->UTF8GetCodePoint(ovix, position, position + 4, &next);
        // A code point of 0 ends the text without being counted, also when it comes from the
        // overlong form C0 80.
        if (cp == 0) break;
        ++total;
        // The failing character is already in the total, so "a\xFF" gives a total of 2 and an
        // incomplete count.
        if (cp < 0 || next <= position) return {false, total};
        position = next;
        const uint32_t u = static_cast<uint32_t>(cp);
        if (lastUsed->count == 0 || u < lastUsed->first || u > lastUsed->last) {
            uint32_t first = 0;
            uint32_t last = 0;
            char name[kChartNameSize];
            int32_t chart = ovix->GetCodeChart(ovix, cp, &first, &last, name, kChartNameSize);
            // An index outside the table ends the count instead of writing past the table.
            if (chart < 0 || static_cast<uint32_t>(chart) >= kChartCount) return {false, total};
            lastUsed = &table[chart];
            lastUsed->first = first;
            lastUsed->last = last;
            ovix->UTF8CopyChars(ovix, lastUsed->name, name, kChartNameSize, kChartNameSize,
                                nullptr);
        }
        lastUsed->count++;
    }
    return {true, total};
}

#endif
