// The first pass over a source: its encoding, the same verdict that the library's
// DetectEncoding gives over the whole text at once, and its length.
#ifndef PIPELINE_DECODE_JUDGE_SOURCE_H
#define PIPELINE_DECODE_JUDGE_SOURCE_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/source/source_pieces.h"

struct SourceVerdict {
    EncodingId encoding = ENC_UNKNOWN;
    uint64_t length = 0;  // the source's bytes: all of them read, or as opened
};

// Reads the source from its start and judges it as DetectEncoding would judge it whole;
// with `markOnly` by its first four bytes alone. The reading stops as soon as nothing
// later can change the verdict (a byte order mark decides it at once), and the source
// goes back to its start for the passes after it. kGoing, or kReadFailed, kBreak.
StageAnswer JudgeSource(struct OvixIFace* ovix, Source* source, bool markOnly,
                        SourceVerdict* verdict);

// The pieces of the judged source, which the passes after the verdict must find as long.
SourcePieces PiecesOfJudged(struct OvixIFace* ovix, Source* source, const SourceVerdict& verdict);

#endif
