#include "tools/pipeline/source/chunk_window.h"

#include <cstring>

namespace {

constexpr uint32_t kHistory = 4;
static_assert(kHistory <= kFrontGuard, "the history lives in the guard in front of the text");

}  // namespace

bool AllocateWindow(ChunkWindow* window, uint32_t chunk, uint32_t carry) {
    *window = ChunkWindow{};
    window->buffer = AllocateText(uint64_t{chunk} + carry + kWindowZeros);
    window->chunk = chunk;
    window->carry = carry;
    return window->buffer.block != nullptr;
}

void RestartWindow(ChunkWindow* window) {
    window->held = 0;
    window->atEnd = false;
    window->read = 0;
    std::memset(window->buffer.text - kHistory, 0, kHistory);
}

void ReleaseWindow(ChunkWindow* window) {
    ReleaseText(&window->buffer);
    *window = ChunkWindow{};
}

bool FillWindow(ChunkWindow* window, SourceStream* source, uint32_t taken) {
    uint8_t* text = window->buffer.text;
    const uint32_t left = window->held - taken;
    if (taken > window->held || left > window->carry) return false;
    // The bytes just before the cut go along in front of the text: a decoder that meets a
    // stray trail byte looks back for its lead, and must see there what it would see in
    // the whole text.
    std::memmove(text - kHistory, text + taken - kHistory, left + kHistory);
    window->held = left;
    if (!window->atEnd) {
        const int32_t got = ReadSource(source, text + left, window->chunk);
        if (got < 0) return false;
        window->held += static_cast<uint32_t>(got);
        window->read += static_cast<uint64_t>(got);
        // Read gives fewer bytes than asked only at the end.
        window->atEnd = static_cast<uint32_t>(got) < window->chunk;
    }
    std::memset(text + window->held, 0, kWindowZeros);
    return true;
}
