// ChartStat's record of one code chart and the text it reads.
#ifndef CHARTSTAT_CHART_COUNT_H
#define CHARTSTAT_CHART_COUNT_H

#include <cstdint>

#include "library/frame/ovix_interface.h"

// One entry per chart the library knows, indexed by the chart number.
constexpr uint32_t kChartCount = OVIX_CODE_CHART_COUNT;
constexpr uint32_t kChartNameSize = 48;

struct ChartCount {
    uint32_t first;
    uint32_t last;
    uint64_t count;  // 0: the entry holds no chart yet
    char name[kChartNameSize];
};

#endif
