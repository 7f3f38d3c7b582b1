// A source's text behind its byte order mark, handed to a stage a piece at a time with
// 16- and 32-bit units in the machine's order. A text held whole is one last piece; a
// source read in chunks comes a chunk at a time, and what a stage leaves of a piece comes
// again at the front of the next one. A stage written for pieces so serves both.
#ifndef PIPELINE_SOURCE_SOURCE_PIECES_H
#define PIPELINE_SOURCE_SOURCE_PIECES_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/source/chunk_window.h"
#include "tools/pipeline/source/load_file.h"
#include "tools/pipeline/source/text_buffer.h"

struct SourcePieces {
    struct OvixIFace* ovix = nullptr;
    EncodingId encoding = ENC_UNKNOWN;  // the verdict: the mark and the byte order
    uint32_t mark = 0;                  // bytes of the byte order mark
    // A text held whole, already in the machine's order, mark included ...
    const TextBuffer* whole = nullptr;
    // ... or a source read through the window.
    SourceStream* stream = nullptr;
    ChunkWindow* window = nullptr;
    uint32_t unit = 1;     // bytes swapped together
    bool first = true;     // the next piece is the first
    uint32_t front = 0;    // where the last piece began in the window
    uint32_t ordered = 0;  // bytes at the window's front already in the machine's order
    // The source's bytes when it was judged; a pass that finds more or fewer finds a source
    // that changed since, whose count, listing and copy would not agree.
    uint64_t length = UINT64_MAX;
};

struct SourcePiece {
    uint8_t* text;    // the bytes before it are the source's (the mark in front of the first)
    uint32_t length;  // a piece that is not the last holds whole units only
    bool last;        // zero bytes follow it; all of it must be taken
};

// The bytes of one unit of the encoding's text: the mark's length for UTF-16 and UTF-32,
// whose mark is one unit, and 1 for text read by bytes.
uint32_t UnitBytes(struct OvixIFace* ovix, EncodingId encoding);

SourcePieces PiecesOfWhole(struct OvixIFace* ovix, const TextBuffer* buffer, EncodingId encoding);
SourcePieces PiecesOfStream(struct OvixIFace* ovix, SourceStream* stream, ChunkWindow* window,
                            EncodingId encoding);

// Back to the first piece; 0, or 219 when the source cannot go back to its start.
int32_t RestartPieces(SourcePieces* pieces);

// The next piece, when the stage used the first `taken` bytes (whole units) of the piece
// before; 0 for the first. 0, or an error number: 219 a read failed or the source is no
// longer `length` bytes long, 304 a break came.
int32_t NextPiece(SourcePieces* pieces, uint32_t taken, SourcePiece* piece);

#endif
