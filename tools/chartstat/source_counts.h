// What ChartStat learns of each source of a corpus, and of all of them together. The
// counts are 64-bit: a corpus holds far more code points than one file can.
#ifndef CHARTSTAT_SOURCE_COUNTS_H
#define CHARTSTAT_SOURCE_COUNTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "library/frame/ovix.h"
#include "tools/pipeline/pipeline.h"

// One chart that holds code points of a source (or of the corpus).
struct ChartTotal {
    uint32_t chart;  // the number GetCodeChart gives
    uint32_t first;
    uint32_t last;
    uint64_t count;
    std::string name;
};

enum class SourceStatus : uint8_t {
    kCounted,  // read to its end; its counts are in the total
    kFailed,   // nothing of it is in the total; `failure` says why
    kSkipped,  // found in a folder and deliberately not read; `failure` says why
};

enum class Failure : uint8_t {
    kNone,
    kAccess,        // the file could not be read: `error` is the system's code
    kTranscoding,   // its text could not be converted to UTF-8
    kNothingLeft,   // it converted to no text at all (a byte order mark alone)
    kNoMemory,      // no room for the chart table
    kCharts,        // a damaged sequence, or a code point of no chart, stopped the count
    kChanged,       // a source read in chunks was not as long at the end as at the start
    kStopped,       // Ctrl-C came while this source was being read
    kBreak,         // the run was stopped by Ctrl-C before this source was read
    kFolder,        // a folder that could not be listed: `error` is the system's code
    kLinkOutside,   // skipped: a symbolic link that leads out of the folder read
    kFolderAgain,   // skipped: a folder reached a second time (a link loop, or two links)
    kNotAFile,      // skipped: neither a file nor a folder (a FIFO, a device, a socket)
    kSubfolder,     // skipped: a folder inside a folder, read only with ALL
};

struct SourceCounts {
    std::string path;
    SourceStatus status = SourceStatus::kCounted;
    Failure failure = Failure::kNone;
    int32_t error = 0;  // the exit code a run of ChartStat on this file alone gives
    bool detected = false;  // the encoding was detected (the file was loaded)
    EncodingId encoding = ENC_UNKNOWN;
    uint64_t codePoints = 0;
    Damage damage;  // ill-formed parts of a counted source, each counted as U+FFFD
    std::vector<ChartTotal> charts;  // ascending chart number, none with a count of 0
};

struct CorpusTotal {
    uint64_t sources = 0;
    uint64_t counted = 0;
    uint64_t failed = 0;
    uint64_t skipped = 0;
    uint64_t replaced = 0;  // counted sources with ill-formed parts
    uint64_t codePoints = 0;
    std::vector<ChartTotal> charts;  // ascending chart number
};

#endif
