/*
 * Allocates a cleared block whose text starts kFrontGuard bytes in, and frees it again, resetting
 * the buffer to empty.
 */
#include "text_buffer.h"

#include "exec.h"

TextBuffer AllocateText(uint64_t capacity) {
    uint64_t blockSize = kFrontGuard + capacity;
    // AllocVec takes a 32-bit size, so a larger block yields an empty buffer.
    if (blockSize > UINT32_MAX) return TextBuffer{};
    auto* block = static_cast<uint8_t*>(AllocVec(static_cast<uint32_t>(blockSize), MEMF_CLEAR));
    if (block == nullptr) return TextBuffer{};
    return TextBuffer{block, block + kFrontGuard, 0};
}

void ReleaseText(TextBuffer* buffer) {
    FreeVec(buffer->block);
    *buffer = TextBuffer{};
}
