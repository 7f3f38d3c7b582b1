/*
 * Keeps a source's text in one buffer: AllocateWindow sizes it, each FillWindow drops what a stage
 * took, moves the rest to the front and reads the next chunk behind it, and ReleaseWindow frees
 * it.
 */
#include "tools/pipeline/chunk_window.h"

#include <cstring>

bool AllocateWindow(ChunkWindow* window, uint32_t chunk) {
    *window = ChunkWindow{};
    // Room for a full chunk after up to kCarryRoom carried bytes, plus the zeros FillWindow puts
    // behind.
    window->buffer = AllocateText(uint64_t{chunk} + kCarryRoom + kTrailingZeros);
    window->chunk = chunk;
    return window->buffer.block != nullptr;
}

void ReleaseWindow(ChunkWindow* window) {
    ReleaseText(&window->buffer);
    *window = ChunkWindow{};
}

bool FillWindow(ChunkWindow* window, SourceStream* source, uint32_t taken) {
    uint8_t* text = window->buffer.text;
    const uint32_t left = window->held - taken;
    // A carry above kCarryRoom would push a full chunk past the buffer's end.
    if (taken > window->held || left > kCarryRoom) return false;
    std::memmove(text, text + taken, left);
    window->held = left;
    if (!window->atEnd) {
        const int32_t got = ReadSource(source, text + left, window->chunk);
        if (got < 0) return false;
        window->held += static_cast<uint32_t>(got);
        window->read += static_cast<uint64_t>(got);
        // Read gives fewer bytes than asked only at the end.
        window->atEnd = static_cast<uint32_t>(got) < window->chunk;
    }
    std::memset(text + window->held, 0, kTrailingZeros);
    return true;
}
