// A source read a chunk at a time, with the few bytes that a stage could not take yet
// carried to the front of the next chunk. The chunks are read into two buffers in turn,
// so that a chunk stays as it is while the one after it is read and used: a sink may
// still be writing the text of one piece while the next is made.
#ifndef PIPELINE_SOURCE_CHUNK_WINDOW_H
#define PIPELINE_SOURCE_CHUNK_WINDOW_H

#include <cstdint>

#include "tools/pipeline/source/load_file.h"
#include "tools/pipeline/source/text_buffer.h"

// Bytes a stage may leave for the next chunk: a character, unit or pair cut at the edge,
// or the bytes that a decoder at the end of a piece may still read. A stage that works
// through the text in steps of its own size asks for room for one step.
constexpr uint32_t kCarryRoom = 16;
// Zero bytes behind the last chunk: twice those behind a text held whole, so that a unit
// cut short at the source's end is read with zeros behind it and so is the unit after it,
// as the whole text's buffer, rounded up to 8 bytes, has them.
constexpr uint32_t kWindowZeros = 2 * kTrailingZeros;

struct ChunkWindow {
    TextBuffer buffers[2]{};  // read into in turn; both empty for a view of a whole text
    uint32_t current = 0;     // the buffer that holds the chunk
    uint8_t* text = nullptr;  // the chunk: its guard in front, zero bytes behind
    uint32_t chunk = 0;       // bytes read per step
    uint32_t carry = 0;       // bytes that may be left for the next chunk
    uint32_t held = 0;        // bytes at text: the carried ones, then those read
    bool atEnd = false;       // the source has nothing more
    uint64_t read = 0;        // bytes read from the source so far
    bool whole = false;       // a view of a text held whole: one last chunk, never read
    // Bytes at the front of the chunk whose units were brought into the machine's order;
    // a text held whole keeps them so over every pass.
    uint32_t ordered = 0;
};

// False when there is no memory for it.
bool AllocateWindow(ChunkWindow* window, uint32_t chunk, uint32_t carry = kCarryRoom);
// The text held whole as the window's one chunk, its last; nothing is allocated.
void ViewWhole(ChunkWindow* window, const TextBuffer& text);
void ReleaseWindow(ChunkWindow* window);

// As before the first byte of a source read from its start.
void RestartWindow(ChunkWindow* window);

// Takes the first `taken` bytes as used: what is left goes to the front of the other
// buffer (with the 4 bytes before it, which stay readable in front of the text), and the
// source is read behind it until the chunk is full or the source ends; kWindowZeros zero
// bytes follow. False after a read error (IoErr tells it) or when more than the carry
// room was left. A view of a whole text holds it and stays as it is.
bool FillWindow(ChunkWindow* window, SourceStream* source, uint32_t taken);

#endif
