// Which code chart (Unicode 10.0 block, or stretch between blocks) holds a code point.
#include "library/chars/properties.h"
#include "library/chars/tables.h"
#include "library/frame/ovix.h"

namespace {

// Every run of 16 code points lies in one chart: two loads find it, whatever the plane.
uint32_t ChartOf(uint32_t cp) {
    const uint8_t page = CodeChartPageIndex[cp >> codeChartPageShift];
    return CodeChartPages[page][(cp & (codeChartPageSize - 1)) >> codeChartRunShift];
}

// What lies outside the code space: the whole of it, under the gap name.
constexpr CodeChartRecord noChart = {0, ovix::utf8::kLastCodePoint, CodeChartGapName};

// Kept out of line: a caller that wants only the number runs a lookup that calls
// nothing, saves no registers and jumps nowhere. Its arguments come in the order of
// GetCodeChart's own, so the jump here moves none of them. The name goes first, the
// range after it, in every case.
[[gnu::noinline]] int32_t Answer(int32_t chart, uint32_t* firstOut, uint32_t* lastOut,
                                 char* nameBuffer, uint32_t nameSize,
                                 const CodeChartRecord* record) {
    if (nameBuffer != nullptr && nameSize != 0) {
        // The copy steps over trail bytes it finds at the start of its destination; the
        // caller's buffer may hold anything.
        nameBuffer[0] = 0;
        UTF8CopyChars(nameBuffer, record->name, nameSize, nameSize, nullptr);
    }
    if (firstOut != nullptr) *firstOut = record->first;
    if (lastOut != nullptr) *lastOut = record->last;
    return chart;
}

}  // namespace

int32_t GetCodeChart(CodePoint cp, uint32_t* firstOut, uint32_t* lastOut, char* nameBuffer,
                     uint32_t nameSize) {
    // Negative values, read as unsigned, lie above U+10FFFF and are answered like it.
    if (!InCodeSpace(cp)) return Answer(-1, firstOut, lastOut, nameBuffer, nameSize, &noChart);
    const uint32_t chart = ChartOf(static_cast<uint32_t>(cp));
    if (firstOut == nullptr && lastOut == nullptr && nameBuffer == nullptr) [[likely]] {
        return static_cast<int32_t>(chart);
    }
    return Answer(static_cast<int32_t>(chart), firstOut, lastOut, nameBuffer, nameSize,
                  &CodeCharts[chart]);
}
