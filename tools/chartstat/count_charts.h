#ifndef CHARTSTAT_COUNT_CHARTS_H
#define CHARTSTAT_COUNT_CHARTS_H

#include <cstdint>

#include "tools/chartstat/chart_count.h"

// Bytes of UTF-8 that the library decodes in one call, at most; the code points land in
// a work buffer on the stack of one 32-bit unit per byte.
constexpr uint32_t kChunkBytes = 16 * 1024;

struct ChartTally {
    bool complete;   // false: a malformed sequence, or a code point of no chart, ended it
    uint32_t total;  // code points counted, the one that ended it included
};

// Counts the code points of the UTF-8 text into the table, up to its end or a zero byte.
ChartTally TallyCharts(struct OvixIFace* ovix, ChartCount* table, const char* text,
                       uint32_t length);

// Counts the code points of the UTF-8 text per chart and prints the report, or the
// error message when the text cannot be read to its end; false after an error.
bool CountCharts(struct OvixIFace* ovix, ChartCount* table, const char* text, uint32_t length);

#endif
