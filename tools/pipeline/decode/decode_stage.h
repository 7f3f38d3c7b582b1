// The one stage between a source's pieces and a program's sink: it owns what the bytes
// mean. It knows the verdict (the mark in front, the order of the units), holds back a
// unit, surrogate pair or character that a piece's edge cuts (the source pieces bring it
// again at the front of the next piece), converts to UTF-8, and replaces every ill-formed
// part of the source by U+FFFD, counting them and placing the first in the source file.
// A text held whole is one last piece, so a run over it does exactly what a run over the
// same text in pieces does.
#ifndef PIPELINE_DECODE_DECODE_STAGE_H
#define PIPELINE_DECODE_DECODE_STAGE_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "library/frame/ovix_wellformed_interface.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/source/source_pieces.h"
#include "tools/pipeline/source/text_buffer.h"

enum class DecodeTarget : uint8_t {
    kUTF8,   // well-formed UTF-8
    kUnits,  // the units as they stand, in the machine's order: no conversion, no repair
};

enum class DamagePolicy : uint8_t {
    // Every ill-formed part becomes U+FFFD and is counted.
    kReplace,
    // As kReplace, except where the library itself refuses the damage: a UTF-16 high
    // surrogate without its partner fails the conversion (kConversionFailed), and UTF-8
    // that its character decoder cannot step over ends the text (kUndecodable).
    kReplaceUnlessRefused,
};

struct DecodeSettings {
    EncodingId detected = ENC_UNKNOWN;  // the verdict: the mark, the byte order
    EncodingId type = ENC_UNKNOWN;      // what the text is read as, after a user's override
    DecodeTarget target = DecodeTarget::kUTF8;
    DamagePolicy damage = DamagePolicy::kReplace;
    // The text ends at its first zero character: nothing behind it is handed on or
    // counted as damage. A UTF-16 source is still converted to its end, where the policy
    // lets a lone high surrogate fail the conversion.
    bool endAtZero = false;
    struct Hook* latin1Hook = nullptr;  // maps bytes of 0x80 and above; none: Latin-1
    uint32_t latin1Growth = 2;          // room in UTF-8 bytes per single byte
    // The hook's count of bytes it read as undefined (and made U+FFFD); null: none.
    const uint64_t* hookReplaced = nullptr;
};

// How far past a position a decoder that resynchronises on a stray trail byte may read:
// back to a lead byte, over its trail bytes, and through the character after them. A
// walk through UTF-8 that is not the last piece stops that far before its end.
constexpr uint32_t kDecoderReach = 8;

struct DecodedPiece {
    // UTF-8 (or units): the 3 bytes before it and the 4 behind it are readable, zero bytes
    // behind the text's last piece. It stays as it is while the piece after it is made and
    // used; the sink may use it as its own until then.
    uint8_t* text = nullptr;
    uint32_t length = 0;
    bool last = false;  // nothing follows: the text ends with it
};

struct DecodeStage {
    struct OvixIFace* ovix = nullptr;
    struct OvixWellFormedIFace* wellFormed = nullptr;
    DecodeSettings settings;
    uint32_t mark = 0;        // bytes of the byte order mark in front of the text
    uint64_t taken = 0;       // bytes of the source taken so far, behind the mark
    bool first = true;        // the next piece is the first
    bool ended = false;       // the text ended at a zero; later pieces are only checked
    TextBuffer out[2]{};      // converted or repaired pieces, made in turn
    uint64_t outRoom[2] = {};  // the bytes each holds
    uint32_t turn = 0;
};

// Ready for a source's first piece; nothing is allocated yet.
void StartDecoding(DecodeStage* stage, struct OvixIFace* ovix,
                   struct OvixWellFormedIFace* wellFormed, const DecodeSettings& settings);
void StopDecoding(DecodeStage* stage);

// Decodes the next piece. `read` tells how many bytes of it were taken; the rest must come
// again at the front of the next piece. kGoing; kEnded when the text ended (its last
// piece, or with endAtZero its first zero: `decoded` holds what comes before it); kNoMemory,
// kConversionFailed, kUndecodable. `damage` is what this piece held.
StageAnswer DecodePiece(DecodeStage* stage, const SourcePiece& piece, DecodedPiece* decoded);

#endif
