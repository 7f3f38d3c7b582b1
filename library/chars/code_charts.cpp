// Which code chart (Unicode 10.0 block, or stretch between blocks) holds a code point.
#include "ovix.h"
#include "properties.h"
#include "tables.h"

namespace {

// Every run of 16 code points lies in one chart: two loads find it, whatever the plane.
uint32_t ChartOf(uint32_t cp) {
    const uint8_t page = CodeChartPageIndex[cp >> codeChartPageShift];
    return CodeChartPages[page][(cp & (codeChartPageSize - 1)) >> codeChartRunShift];
}

void WriteRange(uint32_t first, uint32_t last, uint32_t* firstOut, uint32_t* lastOut) {
    if (firstOut != nullptr) *firstOut = first;
    if (lastOut != nullptr) *lastOut = last;
}

// What lies outside the code space: the whole of it, under the gap name.
constexpr CodeChartRecord noChart = {0, ovix::utf8::kLastCodePoint, CodeChartGapName};

// Kept out of line: a caller that wants no name then runs a lookup that calls nothing
// and saves no registers. The name goes first, the range after it, in every case.
[[gnu::noinline]] int32_t AnswerWithName(int32_t chart, const CodeChartRecord& record,
                                         uint32_t* firstOut, uint32_t* lastOut, char* nameBuffer,
                                         uint32_t nameSize) {
    if (nameBuffer != nullptr && nameSize != 0) {
        // The copy steps over trail bytes it finds at the start of its destination; the
        // caller's buffer may hold anything.
        nameBuffer[0] = 0;
        UTF8CopyChars(nameBuffer, record.name, nameSize, nameSize, nullptr);
    }
    WriteRange(record.first, record.last, firstOut, lastOut);
    return chart;
}

}  // namespace

int32_t GetCodeChart(CodePoint cp, uint32_t* firstOut, uint32_t* lastOut, char* nameBuffer,
                     uint32_t nameSize) {
    // Negative values, read as unsigned, lie above U+10FFFF and are answered like it.
    if (!InCodeSpace(cp))
        return AnswerWithName(-1, noChart, firstOut, lastOut, nameBuffer, nameSize);
    const uint32_t chart = ChartOf(static_cast<uint32_t>(cp));
    const CodeChartRecord& record = CodeCharts[chart];
    if (nameBuffer != nullptr && nameSize != 0) {
        return AnswerWithName(static_cast<int32_t>(chart), record, firstOut, lastOut, nameBuffer,
                              nameSize);
    }
    WriteRange(record.first, record.last, firstOut, lastOut);
    return static_cast<int32_t>(chart);
}
