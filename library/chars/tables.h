// The character tables that tools/tablegen generates from the Unicode Character
// Database: 10.0.0 by default, or the release the build was pointed at (OVIX_UCD_DIR).
// Their layout is fixed (table_layout.h); their sizes are the generator's count of the
// release (table_sizes.h, written beside the tables).
#ifndef OVIX_CHARS_TABLES_H
#define OVIX_CHARS_TABLES_H

#include <cstddef>
#include <cstdint>

#include "library/chars/table_layout.h"
#include "library/chars/table_sizes.h"
#include "library/frame/ovix.h"

static_assert(propPageCount <= propMaxNumbers && propWordCount <= propMaxNumbers,
              "word and page numbers are bytes");
// The public header's values were read from the same Blocks.txt by the build's
// configuration; they must be what the generator counted.
static_assert(codeChartBlockCount + codeChartGapCount == OVIX_CODE_CHART_COUNT,
              "ovix_unicode.h and the generated tables count different charts");
static_assert(codeChartLongestName + 1 == OVIX_CODE_CHART_NAME_SIZE,
              "ovix_unicode.h and the generated tables know different longest names");
static_assert(codeChartPageCount <= codeChartMaxPages, "page numbers are bytes");
static_assert(tablesUnicodeVersion == OVIX_UNICODE_VERSION,
              "ovix_unicode.h and the generated tables name different releases");
static_assert(OVIX_CODE_CHART_COUNT <= codeChartMaxCharts, "chart numbers are 16-bit");

// The tables never leave the library: declared hidden, they are reached without a
// detour through the global offset table.
#pragma GCC visibility push(hidden)

extern const uint8_t PropPageIndex[propPageIndexSize];
extern const uint8_t PropPages[propPageCount][propPageSize];
extern const uint32_t PropWords[propWordCount];
extern const uint32_t PropTwoByteUpper[propTwoByteValues];
extern const uint32_t PropTwoByteLower[propTwoByteValues];
// The forms at a word start (title case), and whether a word starts after each value.
extern const uint32_t PropTwoByteTitle[propTwoByteValues];
extern const uint64_t PropTwoByteWordStarts[propTwoByteValues / 64];

extern const CodeChartRecord CodeCharts[OVIX_CODE_CHART_COUNT];
extern const uint8_t CodeChartPageIndex[codeChartPageIndexSize];
extern const uint16_t CodeChartPages[codeChartPageCount][codeChartPageRuns];
// The one name that every gap record points at.
extern const char CodeChartGapName[];
// The version of the Unicode Character Database the tables were generated from.
extern const char UnicodeVersion[];

#pragma GCC visibility pop

#endif
