// The character tables that tools/tablegen generates from the Unicode Character
// Database 10.0.0. The sizes are fixed by that version; the generator refuses data
// that does not produce exactly these.
#ifndef OVIX_CHARS_TABLES_H
#define OVIX_CHARS_TABLES_H

#include <cstddef>
#include <cstdint>

#include "ovix.h"
#include "utf8_bytes.h"

// Property table: page index (one byte per 256 code points), pages of word numbers,
// distinct property words. Word 0 is the all-zero word of unassigned code points.
inline constexpr std::size_t propPageSize = 256;
inline constexpr std::size_t propPageIndexSize = (ovix::utf8::kLastCodePoint + 1) / propPageSize;
inline constexpr std::size_t propPageCount = 136;
inline constexpr std::size_t propWordCount = 198;

extern const uint8_t PropPageIndex[propPageIndexSize];
extern const uint8_t PropPages[propPageCount][propPageSize];
extern const uint32_t PropWords[propWordCount];

// Code charts: the blocks and the stretches between them, contiguous from 0 to
// U+10FFFF, each beginning at a multiple of 16. The index holds, for every aligned run
// of 32 code points below U+10000, the record of the run's first code point; the
// run's other code points lie in that record or the next.
inline constexpr std::size_t codeChartBlockCount = 280;
inline constexpr std::size_t codeChartGapCount = 47;
static_assert(codeChartBlockCount + codeChartGapCount == OVIX_CODE_CHART_COUNT);
inline constexpr std::size_t codeChartRunShift = 5;
inline constexpr std::size_t codeChartIndexSize = 0x10000 >> codeChartRunShift;
// From here on the index no longer helps; the record that begins here starts a
// linear search.
inline constexpr uint32_t codeChartLinearFrom = 0xFFF0;
inline constexpr uint32_t codeChartLinearStart = 164;

extern const CodeChartRecord CodeCharts[OVIX_CODE_CHART_COUNT];
extern const uint8_t CodeChartIndex[codeChartIndexSize];
// The one name that every gap record points at.
extern const char CodeChartGapName[];

#endif
