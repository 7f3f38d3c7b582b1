// The first of the two passes over a source read in chunks: its encoding and its length.
#ifndef PIPELINE_DECODE_DETECT_SOURCE_H
#define PIPELINE_DECODE_DETECT_SOURCE_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/source/chunk_window.h"

struct SourceVerdict {
    EncodingId encoding = ENC_UNKNOWN;
    bool lengthKnown = false;  // the pass read to the end
    uint64_t length = 0;       // bytes of the whole source, when known
};

// Reads the source from its start through the window and judges it as DetectEncoding
// would judge it whole; with `markOnly` by its first four bytes alone. The reading stops
// as soon as nothing later can change the verdict (a byte order mark decides it at once).
// 0, or an error number: 219 a read failed, 304 a break (Ctrl-C) came.
int32_t DetectSource(struct OvixIFace* ovix, SourceStream* source, ChunkWindow* window,
                     bool markOnly, SourceVerdict* verdict);

#endif
