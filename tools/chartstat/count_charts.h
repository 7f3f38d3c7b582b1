#ifndef CHARTSTAT_COUNT_CHARTS_H
#define CHARTSTAT_COUNT_CHARTS_H

#include <cstdint>

#include "chart_count.h"

// Counts the code points of the UTF-8 text per chart and prints the report, or the
// error message when the text cannot be read to its end; false after an error.
bool CountCharts(struct OvixIFace* ovix, ChartCount* table, const char* text, uint32_t length);

#endif
