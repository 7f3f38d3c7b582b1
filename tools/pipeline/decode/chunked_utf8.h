// The second pass over a source read in chunks: each piece brought to UTF-8 as the whole
// text would be, with units, surrogate pairs and characters that a chunk's edge cuts
// carried to the next piece.
#ifndef PIPELINE_DECODE_CHUNKED_UTF8_H
#define PIPELINE_DECODE_CHUNKED_UTF8_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/decode/make_utf8.h"
#include "tools/pipeline/source/text_buffer.h"

struct ChunkedUTF8 {
    EncodingId detected;  // the verdict: the byte order of the units
    EncodingId type;      // what the text is read as, after a user's override
    UTF8Options options;
    // Text taken as UTF-8 as it stands is cut only before a byte that is no trail byte,
    // and with kDecoderReach bytes behind the cut held back: for a reader that decodes
    // character by character and may read and step past the piece's end (a repair that
    // carries its own state needs neither).
    bool wholeCharacters = false;
    // Called on 32-bit units in the machine's order before their conversion, if given.
    void (*prepareUTF32)(uint8_t* units, uint32_t length) = nullptr;
};

// How far past a position a decoder that resynchronises on a stray trail byte may read:
// back to a lead byte, over its trail bytes, and through the character after them.
constexpr uint32_t kDecoderReach = 8;

struct ConvertedPiece {
    uint32_t taken;       // bytes of the piece used; the rest comes again in front of the next
    const uint8_t* utf8;  // the piece's UTF-8: in the piece itself or in the output buffer
    uint32_t length;      // its bytes
    bool failed;          // the library refused the conversion
};

// Room for the UTF-8 of a piece of `pieceBytes` bytes, for ConvertPiece's `out`.
uint64_t ConvertedRoom(const ChunkedUTF8& settings, uint32_t pieceBytes);

// Converts as much of [text, text + length) as can be converted now (all of the `last`
// piece but for bytes too few for a unit), swapping units into the machine's order in
// place. `out` must hold ConvertedRoom bytes.
ConvertedPiece ConvertPiece(struct OvixIFace* ovix, const ChunkedUTF8& settings, uint8_t* text,
                            uint32_t length, bool last, uint8_t* out);

#endif
