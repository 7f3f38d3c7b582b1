// The character tables that tools/tablegen generates from the Unicode Character
// Database 10.0.0. The sizes are fixed by that version; the generator refuses data
// that does not produce exactly these.
#ifndef OVIX_CHARS_TABLES_H
#define OVIX_CHARS_TABLES_H

#include <cstddef>
#include <cstdint>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"

// The tables never leave the library: declared hidden, they are reached without a
// detour through the global offset table.
#pragma GCC visibility push(hidden)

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
// U+10FFFF, each beginning at a multiple of 16, so that a run of 16 code points lies in
// one chart. The page index holds, for every 256 code points, the number of a page that
// gives the chart of each of their 16 runs; identical pages are stored once.
inline constexpr std::size_t codeChartBlockCount = 280;
inline constexpr std::size_t codeChartGapCount = 47;
static_assert(codeChartBlockCount + codeChartGapCount == OVIX_CODE_CHART_COUNT);
inline constexpr uint32_t codeChartRunShift = 4;
inline constexpr uint32_t codeChartRunSize = 1u << codeChartRunShift;
inline constexpr uint32_t codeChartPageShift = 8;
inline constexpr uint32_t codeChartPageSize = 1u << codeChartPageShift;
inline constexpr std::size_t codeChartPageRuns = codeChartPageSize / codeChartRunSize;
inline constexpr std::size_t codeChartPageIndexSize =
    (ovix::utf8::kLastCodePoint + 1) / codeChartPageSize;
inline constexpr std::size_t codeChartPageCount = 171;
static_assert(codeChartPageCount <= 256, "page numbers are bytes");
static_assert(OVIX_CODE_CHART_COUNT <= 0x10000, "chart numbers are 16-bit");

extern const CodeChartRecord CodeCharts[OVIX_CODE_CHART_COUNT];
extern const uint8_t CodeChartPageIndex[codeChartPageIndexSize];
extern const uint16_t CodeChartPages[codeChartPageCount][codeChartPageRuns];
// The one name that every gap record points at.
extern const char CodeChartGapName[];
// The version of the Unicode Character Database the tables were generated from.
extern const char UnicodeVersion[];

#pragma GCC visibility pop

#endif
