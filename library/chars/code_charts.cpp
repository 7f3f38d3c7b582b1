// Which code chart (Unicode 10.0 block, or stretch between blocks) holds a code point.
#include <algorithm>
#include <cstring>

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

// The name as UTF8CopyChars copies it into a buffer whose first byte was set to 0 (so
// that no trail byte the caller left there shifts it), with `size` as both limits: the
// names are ASCII, so that is their first size - 1 bytes and a zero, measured once and
// copied at once rather than a character at a time; a size that reads as negative
// copies nothing.
void CopyName(char* buffer, uint32_t size, const char* name) {
    buffer[0] = 0;
    if (static_cast<int32_t>(size) <= 0) return;
    const size_t length = std::min<size_t>(std::strlen(name), size - 1);
    std::memcpy(buffer, name, length);
    buffer[length] = 0;
}

// Kept out of line: a caller that wants only the number runs a lookup that calls
// nothing, saves no registers and jumps nowhere. Its arguments come in the order of
// GetCodeChart's own, so the jump here moves none of them. The name goes first, the
// range after it, in every case.
[[gnu::noinline]] int32_t Answer(int32_t chart, uint32_t* firstOut, uint32_t* lastOut,
                                 char* nameBuffer, uint32_t nameSize,
                                 const CodeChartRecord* record) {
    if (nameBuffer != nullptr && nameSize != 0) CopyName(nameBuffer, nameSize, record->name);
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
