#ifndef CHARTSTAT_COUNT_CHARTS_H
#define CHARTSTAT_COUNT_CHARTS_H

#include <cstdint>

#include "tools/chartstat/chart_count.h"
#include "tools/pipeline/pipeline.h"

// Bytes of UTF-8 that the library decodes in one call, at most; the code points land in
// a work buffer on the stack of one 32-bit unit per byte.
constexpr uint32_t kChunkBytes = 16 * 1024;

struct ChartTally {
    bool complete;       // false: a malformed sequence, or a code point of no chart, ended it
    uint64_t total;      // code points counted, the one that ended it included
    bool ended = false;  // a zero byte (or a character read as zero) ended the text
};

// Counts the code points of the UTF-8 text into the table, up to its end or a zero byte.
ChartTally TallyCharts(struct OvixIFace* ovix, ChartCount* table, const char* text,
                       uint32_t length);

// Counts the next piece of a text that comes in pieces into the table and adds it to
// `tally`; nothing once the tally is incomplete or ended. The pieces are well-formed
// UTF-8 without a zero byte, as the decode stage hands them on, cut between characters. kGoing with the bytes counted, kEnded at a zero, kRefused once a code point
// of no chart (or damage) made the tally incomplete.
StageAnswer TallyMore(struct OvixIFace* ovix, ChartCount* table, const char* text,
                      uint32_t length, ChartTally* tally);

// Prints the report of a finished tally, or the error message when it is incomplete;
// false after an error.
bool ReportCharts(struct OvixIFace* ovix, const ChartCount* table, const ChartTally& tally);

// Counts the code points of the UTF-8 text per chart and prints the report, or the
// error message when the text cannot be read to its end; false after an error.
bool CountCharts(struct OvixIFace* ovix, ChartCount* table, const char* text, uint32_t length);

#endif
