// A source read a chunk at a time into one buffer, with the few bytes that a stage could
// not take yet carried to the front of the next chunk.
#ifndef PIPELINE_CHUNK_WINDOW_H
#define PIPELINE_CHUNK_WINDOW_H

#include <cstdint>

#include "tools/pipeline/load_file.h"
#include "tools/pipeline/text_buffer.h"

// Bytes a stage may leave for the next chunk: a character, unit or pair cut at the edge,
// or the bytes that a decoder at the end of a piece may still read.
constexpr uint32_t kCarryRoom = 16;

struct ChunkWindow {
    TextBuffer buffer{};  // the chunk at buffer.text, guard in front, zero bytes behind
    uint32_t chunk = 0;   // bytes read per step
    uint32_t held = 0;    // bytes at buffer.text: the carried ones, then those read
    bool atEnd = false;   // the source has nothing more
    uint64_t read = 0;    // bytes read from the source so far
};

// False when there is no memory for it.
bool AllocateWindow(ChunkWindow* window, uint32_t chunk);
void ReleaseWindow(ChunkWindow* window);

// Empty, as before the first byte of a source read from its start.
void RestartWindow(ChunkWindow* window);

// Drops the first `taken` bytes, moves what is left to the front (with the 4 bytes before
// it, which stay readable in front of the text) and reads behind it
// until the chunk is full or the source ends; puts 4 zero bytes behind. False after a
// read error (IoErr tells it) or when more than kCarryRoom bytes were left.
bool FillWindow(ChunkWindow* window, SourceStream* source, uint32_t taken);

#endif
