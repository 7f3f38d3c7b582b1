// A sink that wants the whole text at once (HTML rendering): the pieces gathered into one.
// A text that comes in one piece, as a text held whole does, is kept where it is.
#ifndef PIPELINE_SINK_GATHERED_TEXT_H
#define PIPELINE_SINK_GATHERED_TEXT_H

#include <cstdint>

#include "tools/pipeline/decode/decode_stage.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/source/text_buffer.h"

struct GatheredText {
    DecodedPiece first;  // the text, while it is one piece
    TextBuffer joined{};  // the pieces copied together, once there is more than one
    uint64_t room = 0;   // bytes `joined` holds
};

// Takes the next piece: kGoing, or kNoMemory when the text cannot be held.
StageAnswer Gather(GatheredText* gathered, const DecodedPiece& piece);

// The text gathered so far: 3 readable bytes in front, 4 zero bytes behind. It stays as it
// is until the next piece is gathered or the gathering is released.
TextBuffer GatheredWhole(const GatheredText& gathered);

void ReleaseGathered(GatheredText* gathered);

#endif
