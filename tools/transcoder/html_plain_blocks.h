// HTML rendering, skimming plain runs: the blocks of sixteen bytes that the measuring
// pass (html_measure.cpp) can count and the rendering pass (html_render.cpp) can copy
// without looking at each character, found with the processor's vectors.
#ifndef TRANSCODER_HTML_PLAIN_BLOCKS_H
#define TRANSCODER_HTML_PLAIN_BLOCKS_H

#include <cstddef>
#include <cstdint>

struct PlainBlocks {
    size_t bytes;         // a multiple of 16
    uint32_t characters;  // the bytes that are no trail bytes
};

// The whole blocks of 16 bytes from p, before `end`, in which every byte continues a
// run of plain text that the byte before p (readable, and part of the run) began: none
// of the bytes that the rendering acts on (html_rules.h), that is no ASCII character it
// acts on, no space after a space, no trail byte after an ASCII byte, and no lead byte
// whose character may read as ASCII. Where the processor has no vectors, none.
PlainBlocks SkimPlainBlocks(const uint8_t* p, const uint8_t* end);

// What the measuring pass has learnt of the lead bytes 0xC0 + n of two and three byte
// characters.
struct LeadMarks {
    uint64_t asked = 0;       // bit n: the lead byte has been looked at
    uint64_t markFree = 0;    // bit n: no character of the lead byte is a non-spacing mark
    uint64_t pairs[32] = {};  // two byte lead bytes asked: bit t when the character with
                              // the trail bits t is a mark
};

struct MeasuredBlocks {
    size_t bytes;
    uint32_t characters;
    uint8_t firstLead;  // the lead bytes of a block refused for lead bytes not asked
    uint8_t lastLead;   // about yet, lowest and highest; 0 when no block was
};

// The whole blocks of 16 bytes from p, before `end`, that hold only ASCII other than
// tab and line feed and whole two and three byte characters of the lead bytes 0xC2 to
// 0xDF and 0xE1 to 0xEF, none of them a mark; the two bytes before p must be readable and
// end a whole character. Where the processor has no vectors, none.
MeasuredBlocks SkimMeasuredBlocks(const uint8_t* p, const uint8_t* end, const LeadMarks& marks);

#endif
