// A source's text behind its byte order mark, handed to a stage a piece at a time with
// 16- and 32-bit units in the machine's order. A text held whole is one last piece; a
// source read in chunks comes a chunk at a time, and what a stage leaves of a piece comes
// again at the front of the next one. A stage written for pieces so serves both.
#ifndef PIPELINE_SOURCE_SOURCE_PIECES_H
#define PIPELINE_SOURCE_SOURCE_PIECES_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/source/chunk_sizes.h"
#include "tools/pipeline/source/chunk_window.h"
#include "tools/pipeline/source/load_file.h"
#include "tools/pipeline/source/text_buffer.h"

// A source opened for reading: held whole, or read from its file through the window; the
// window shows either.
struct Source {
    TextBuffer whole{};     // the text held whole, or empty
    SourceStream stream{};  // the file read in chunks; no file for a text held whole
    ChunkWindow window{};
};

// Opens the named source ("-" or "*": standard input): held whole when it holds at most
// sizes.wholeLimit bytes, read in chunks of sizes.chunk otherwise, with room for `carry`
// bytes that a stage leaves for the next piece. A source read in chunks that
// `destination` (may be null) also names is read from a copy, since opening the
// destination would empty it. 0, or an AmigaDOS error number as LoadOrOpenSource and
// KeepSourceFromDestination give them (103 also when no window can be had).
int32_t OpenSource(const char* path, const ChunkSizes& sizes, uint32_t carry,
                   const char* destination, Source* source);
void CloseSource(Source* source);

inline bool IsHeldWhole(const Source& source) {
    return source.window.whole;
}

// The source's bytes when it was opened: all of a text held whole; a file's size.
uint64_t OpenedLength(const Source& source);

// Back to the source's first byte; false when a file cannot go back (IoErr tells why).
bool RewindSource(Source* source);

struct SourcePieces {
    struct OvixIFace* ovix = nullptr;
    Source* source = nullptr;
    EncodingId encoding = ENC_UNKNOWN;  // the verdict: the mark and the byte order
    uint32_t mark = 0;                  // bytes of the byte order mark
    uint32_t unit = 1;                  // bytes swapped together
    bool first = true;                  // the next piece is the first
    uint32_t front = 0;                 // where the last piece began in the window
    // The source's bytes when it was judged; a pass that finds more or fewer finds a source
    // that changed since, whose passes would not agree.
    uint64_t length = UINT64_MAX;
};

struct SourcePiece {
    uint8_t* text;    // the bytes before it are the source's (the mark in front of the first)
    uint32_t length;  // a piece that is not the last holds whole units only
    bool last;        // zero bytes follow it; all of it must be taken
};

// The pieces of a source judged `encoding`, `length` bytes long when judged. Its memory
// stays as it is while the piece after it is asked for and used.
SourcePieces PiecesOf(struct OvixIFace* ovix, Source* source, EncodingId encoding,
                      uint64_t length);

// Back to the first piece: kGoing, or kReadFailed when the source cannot go back.
StageAnswer RestartPieces(SourcePieces* pieces);

// The next piece, when the stage used the first `taken` bytes (whole units) of the piece
// before; 0 for the first. kGoing with `read` the piece's bytes, or kReadFailed (also
// when more was left than the window carries), kChanged (the source is no longer `length`
// bytes long), kBreak (Ctrl-C).
StageAnswer NextPiece(SourcePieces* pieces, uint32_t taken, SourcePiece* piece);

#endif
