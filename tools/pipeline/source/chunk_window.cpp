#include "tools/pipeline/source/chunk_window.h"

#include <cstring>

namespace {

constexpr uint32_t kHistory = 4;
static_assert(kHistory <= kFrontGuard, "the history lives in the guard in front of the text");

}  // namespace

bool AllocateWindow(ChunkWindow* window, uint32_t chunk, uint32_t carry) {
    *window = ChunkWindow{};
    const uint64_t capacity = uint64_t{chunk} + carry + kWindowZeros;
    for (TextBuffer& buffer : window->buffers) buffer = AllocateText(capacity);
    window->text = window->buffers[0].text;
    window->chunk = chunk;
    window->carry = carry;
    if (window->buffers[0].block != nullptr && window->buffers[1].block != nullptr) return true;
    ReleaseWindow(window);
    return false;
}

void ViewWhole(ChunkWindow* window, const TextBuffer& text) {
    *window = ChunkWindow{};
    window->text = text.text;
    window->chunk = text.size;
    window->held = text.size;
    window->atEnd = true;
    window->read = text.size;
    window->whole = true;
}

void RestartWindow(ChunkWindow* window) {
    if (window->whole) return;
    window->held = 0;
    window->atEnd = false;
    window->read = 0;
    window->ordered = 0;
    std::memset(window->text - kHistory, 0, kHistory);
}

void ReleaseWindow(ChunkWindow* window) {
    for (TextBuffer& buffer : window->buffers) ReleaseText(&buffer);
    *window = ChunkWindow{};
}

bool FillWindow(ChunkWindow* window, SourceStream* source, uint32_t taken) {
    if (window->whole) return true;
    const uint32_t left = window->held - taken;
    if (taken > window->held || left > window->carry) return false;
    const uint8_t* from = window->text;
    window->current ^= 1;
    uint8_t* text = window->buffers[window->current].text;
    // The bytes just before the cut go along in front of the text: a decoder that meets a
    // stray trail byte looks back for its lead, and must see there what it would see in
    // the whole text.
    std::memcpy(text - kHistory, from + taken - kHistory, left + kHistory);
    window->text = text;
    window->held = left;
    window->ordered = taken <= window->ordered ? window->ordered - taken : 0;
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
