// A judged source taken through the decode stage into a sink, piece by piece.
#ifndef PIPELINE_PUMP_H
#define PIPELINE_PUMP_H

#include "tools/pipeline/decode/decode_stage.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/source/source_pieces.h"

// Feeds every piece of the source, from its first, through the stage to the sink until
// the text ends or a stage stops it. `sink(const DecodedPiece&)` answers kGoing to go
// on, any other status to stop; of units it may take fewer bytes than it was given (its
// `read`), and the rest comes again at the front of the next piece. The answer: the
// status that ended the pump (kEnded when the text did), the source's bytes taken behind
// the mark (`read`), the bytes decoded (`written`) and the damage of all of them.
template <typename Sink>
StageAnswer Pump(SourcePieces* pieces, DecodeStage* stage, Sink&& sink) {
    StageAnswer total = RestartPieces(pieces);
    const auto ending = [&total](Status status) {
        total.status = status;
        return total;
    };
    if (!Goes(total)) return total;
    const bool units = stage->settings.target == DecodeTarget::kUnits;
    for (uint32_t taken = 0;;) {
        SourcePiece piece;
        const StageAnswer read = NextPiece(pieces, taken, &piece);
        if (!Goes(read)) return ending(read.status);
        DecodedPiece decoded;
        const StageAnswer decode = DecodePiece(stage, piece, &decoded);
        total.damage.Add(decode.damage);
        total.written += decode.written;
        if (!Succeeded(decode)) return ending(decode.status);
        const StageAnswer sunk = sink(static_cast<const DecodedPiece&>(decoded));
        taken = static_cast<uint32_t>(units && sunk.read < decode.read ? sunk.read : decode.read);
        total.read += taken;
        if (!Goes(sunk)) return ending(sunk.status);
        if (decode.status == Status::kEnded) return ending(Status::kEnded);
    }
}

// The source's units as they stand, in the machine's order, into a sink: nothing is
// converted or repaired, and a UTF-16 high surrogate waits for its partner in the next
// piece.
template <typename Sink>
StageAnswer PumpUnits(SourcePieces* pieces, Sink&& sink) {
    DecodeSettings settings;
    settings.detected = pieces->encoding;
    settings.type = pieces->encoding;
    settings.target = DecodeTarget::kUnits;
    DecodeStage stage;
    StartDecoding(&stage, pieces->ovix, nullptr, settings);
    const StageAnswer answer = Pump(pieces, &stage, sink);
    StopDecoding(&stage);
    return answer;
}

#endif
