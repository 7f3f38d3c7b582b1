// ChartStat's record of one code chart and the text it reads.
#ifndef CHARTSTAT_CHART_COUNT_H
#define CHARTSTAT_CHART_COUNT_H

#include <cstdint>

#include "library/frame/ovix_interface.h"

// One entry per chart the library knows, indexed by the chart number; both the count
// and the longest name follow the Unicode release of the library's tables. The name
// field keeps its 48 bytes where every name fits them (10.0.0's longest has 46
// characters) and grows where a release has a longer one (15.0.0's has 48).
constexpr uint32_t kChartCount = OVIX_CODE_CHART_COUNT;
constexpr uint32_t kChartNameSize = OVIX_CODE_CHART_NAME_SIZE > 48 ? OVIX_CODE_CHART_NAME_SIZE : 48;

struct ChartCount {
    uint32_t first;
    uint32_t last;
    uint64_t count;  // 0: the entry holds no chart yet
    char name[kChartNameSize];
};

#endif
