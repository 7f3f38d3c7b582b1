// The encoding of a text that is read a piece at a time, the same verdict that the
// library's DetectEncoding gives over the whole text at once.
#ifndef PIPELINE_DECODE_CHUNKED_DETECTION_H
#define PIPELINE_DECODE_CHUNKED_DETECTION_H

#include <cstdint>

#include "library/frame/ovix_interface.h"

// What the pieces read so far showed.
struct DetectionProgress {
    uint64_t offset = 0;         // bytes taken so far
    bool marked = false;         // the text begins with a byte order mark: `mark` is the verdict
    EncodingId mark = ENC_UNKNOWN;
    bool damaged = false;        // a damaged or doubtful sequence
    bool nonAscii = false;       // a character above 0x7F
    bool multiByte = false;      // a character of two or more bytes
};

// Reads [text, text + length) as the continuation of the pieces before it and answers
// how many of its bytes it took: all of them for the `last` piece, otherwise those up to
// a place where the reading of the whole text stands between two characters; the rest
// must come again at the front of the next piece. A piece that is not the last must hold
// at least 8 bytes. The 4 bytes in front of `text` are borrowed and given back as they
// were, and the reading may look at the 4 bytes behind the end.
uint32_t DetectPiece(struct OvixIFace* ovix, DetectionProgress* progress, uint8_t* text,
                     uint32_t length, bool last);

// True when no later piece can change the verdict.
bool DetectionSettled(const DetectionProgress& progress);

// The verdict over everything read; the pieces must have ended with a `last` one.
EncodingId DetectionVerdict(const DetectionProgress& progress);

#endif
