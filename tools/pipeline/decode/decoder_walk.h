// The walk of the library's character decoder over UTF-8, as the string operations and
// ChartStat's count take it: UTF8GetCodePoint with four bytes of reach. It passes some
// damage by (overlong forms, encoded surrogates, a stray trail byte close behind a
// character) and cannot step over the rest.
#ifndef PIPELINE_DECODE_DECODER_WALK_H
#define PIPELINE_DECODE_DECODER_WALK_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "library/frame/ovix_wellformed_interface.h"

// One step from `*position`: the code point, and the position moved past it; false where
// the decoder cannot step on (a negative answer, or a resynchronisation that does not
// take it forward, which would read the same character for ever).
inline bool DecoderStep(struct OvixIFace* ovix, const char** position, CodePoint* cp) {
    const char* next = *position;
    *cp = ovix->UTF8GetCodePoint(ovix, *position, *position + 4, &next);
    if (*cp < 0 || next <= *position) return false;
    *position = next;
    return true;
}

// Whether the walk from `first`, where the first ill-formed part of the text begins,
// comes through to its end. The stretches without damage in between are not walked: the
// walk takes them as the strict reading does. The bytes up to 3 before the text and up to
// 8 behind it must be readable (the walk looks there), and the text must end before a byte
// that is no trail byte, or at the end of the source.
bool DecoderWalksThrough(struct OvixIFace* ovix, struct OvixWellFormedIFace* wellFormed,
                         const uint8_t* text, uint32_t length, uint64_t first);

#endif
