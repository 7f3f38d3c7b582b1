// How the character tables are laid out: what stays the same whatever Unicode release
// they are generated from. The generator builds to this layout; how many words, pages
// and charts a release gives is the generator's answer (table_sizes.h, generated).
#ifndef OVIX_CHARS_TABLE_LAYOUT_H
#define OVIX_CHARS_TABLE_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "library/codec/utf8_bytes.h"

// Property table: page index (one byte per 256 code points), pages of word numbers,
// distinct property words. Word 0 is the all-zero word of unassigned code points.
// Word and page numbers are bytes, so a release may give at most 256 of each.
inline constexpr std::size_t propPageSize = 256;
inline constexpr std::size_t propPageIndexSize = (ovix::utf8::kLastCodePoint + 1) / propPageSize;
inline constexpr std::size_t propMaxNumbers = 256;
// The uppercase forms of the values a two-byte form can hold (below U+0800), kept apart
// from the words for the comparisons without case, which read them a character at a time.
inline constexpr uint32_t propTwoByteValues = 0x800;

// Code charts: the blocks and the stretches between them, contiguous from 0 to
// U+10FFFF, each beginning at a multiple of 16, so that a run of 16 code points lies in
// one chart. The page index holds, for every 256 code points, the number of a page that
// gives the chart of each of their 16 runs; identical pages are stored once. Page
// numbers are bytes, chart numbers 16-bit.
inline constexpr uint32_t codeChartRunShift = 4;
inline constexpr uint32_t codeChartRunSize = 1u << codeChartRunShift;
inline constexpr uint32_t codeChartPageShift = 8;
inline constexpr uint32_t codeChartPageSize = 1u << codeChartPageShift;
inline constexpr std::size_t codeChartPageRuns = codeChartPageSize / codeChartRunSize;
inline constexpr std::size_t codeChartPageIndexSize =
    (ovix::utf8::kLastCodePoint + 1) / codeChartPageSize;
inline constexpr std::size_t codeChartMaxPages = 256;
inline constexpr std::size_t codeChartMaxCharts = 0x10000;

// The name of every chart that is no block.
inline constexpr const char* codeChartGapText = " ----- ";

#endif
