// Which code chart (Unicode 10.0 block, or stretch between blocks) holds a code point.
#include "ovix.h"
#include "properties.h"
#include "tables.h"

namespace {

void WriteName(const char* name, char* nameBuffer, uint32_t nameSize) {
    if (nameBuffer == nullptr || nameSize == 0) return;
    // The copy steps over trail bytes it finds at the start of its destination; the
    // caller's buffer may hold anything.
    nameBuffer[0] = 0;
    UTF8CopyChars(nameBuffer, name, nameSize, nameSize, nullptr);
}

uint32_t ChartOf(uint32_t cp) {
    if (cp < codeChartLinearFrom) {
        // Charts begin at multiples of 16, so a run of 32 meets at most two of them.
        uint32_t chart = CodeChartIndex[cp >> codeChartRunShift];
        if (cp < CodeCharts[chart].first || cp > CodeCharts[chart].last) ++chart;
        return chart;
    }
    uint32_t chart = codeChartLinearStart;
    while (chart < OVIX_CODE_CHART_COUNT - 1 && cp > CodeCharts[chart].last) ++chart;
    return chart;
}

}  // namespace

int32_t GetCodeChart(CodePoint cp, uint32_t* firstOut, uint32_t* lastOut, char* nameBuffer,
                     uint32_t nameSize) {
    // Negative values, read as unsigned, lie above U+10FFFF and are answered like it.
    if (!InCodeSpace(cp)) {
        WriteName(CodeChartGapName, nameBuffer, nameSize);
        if (firstOut != nullptr) *firstOut = 0;
        if (lastOut != nullptr) *lastOut = ovix::utf8::kLastCodePoint;
        return -1;
    }
    const uint32_t chart = ChartOf(static_cast<uint32_t>(cp));
    const CodeChartRecord& record = CodeCharts[chart];
    WriteName(record.name, nameBuffer, nameSize);
    if (firstOut != nullptr) *firstOut = record.first;
    if (lastOut != nullptr) *lastOut = record.last;
    return static_cast<int32_t>(chart);
}
