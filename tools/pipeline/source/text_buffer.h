// The text a program works on: a file's bytes, later its UTF-8 text.
#ifndef PIPELINE_SOURCE_TEXT_BUFFER_H
#define PIPELINE_SOURCE_TEXT_BUFFER_H

#include <cstdint>

// Zero bytes in front of every text: a decoder or a backward move that meets a stray
// trail byte at the text's start steps back up to 3 bytes looking for its lead byte, and
// must find zeros there rather than someone else's memory.
constexpr uint32_t kFrontGuard = 8;
// Zero bytes that always follow the text: decoding looks up to 4 bytes ahead.
constexpr uint32_t kTrailingZeros = 4;

struct TextBuffer {
    uint8_t* block;  // from AllocVec
    uint8_t* text;   // the text within the block, kFrontGuard bytes in
    uint32_t size;   // bytes of text
};

inline uint64_t RoundUp(uint64_t value, uint64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// A zero-filled block for a text of up to `capacity` bytes with its guard in front; an
// empty buffer when there is no memory or the block would not fit 32-bit sizes.
TextBuffer AllocateText(uint64_t capacity);

// As AllocateText for a buffer that is written before it is read, and often only in
// part (room for the most a conversion can make): only the guard in front is cleared,
// and the memory is taken a small page at a time, as it is filled.
TextBuffer AllocateWorkText(uint64_t capacity);

void ReleaseText(TextBuffer* buffer);

#endif
