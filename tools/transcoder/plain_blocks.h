// Skimming runs of plain text for the HTML rendering sixteen bytes at a time.
#ifndef TRANSCODER_PLAIN_BLOCKS_H
#define TRANSCODER_PLAIN_BLOCKS_H

#include <cstddef>
#include <cstdint>

struct PlainBlocks {
    size_t bytes;         // a multiple of 16
    uint32_t characters;  // the bytes that are no trail bytes
};

// The whole blocks of 16 bytes from p, before `end`, in which every byte continues a
// run of plain text that the byte before p (readable, and part of the run) began: no
// tab, line feed, carriage return, double quote, ampersand or angle bracket, no space
// after a space, no trail byte after an ASCII byte, and no lead byte 0xC0, 0xC1, 0xE0 or
// 0xF0, whose character may read as one of those. Where the processor has no vectors,
// none.
PlainBlocks SkimPlainBlocks(const uint8_t* p, const uint8_t* end);

#endif
