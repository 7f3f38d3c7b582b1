// The Transcoder's text held to well-formed UTF-8 right after it was brought to UTF-8:
// every ill-formed part of the source becomes U+FFFD, and the run learns how many there
// were and where the first one lies in the source file.
#ifndef TRANSCODER_WELLFORMED_UTF8_H
#define TRANSCODER_WELLFORMED_UTF8_H

#include <cstdint>

#include "library/frame/ovix_wellformed_interface.h"
#include "tools/pipeline/source/text_buffer.h"

// Where the UTF-8 text came from: enough to tell an offset in it as one in the source.
struct SourceLayout {
    uint32_t markLength = 0;   // the byte order mark dropped in front
    uint32_t unitBytes = 0;    // 0: UTF-8 as it stands; 1 single bytes; 2 UTF-16; 4 UTF-32
    uint32_t sourceBytes = 0;  // the source's bytes behind the mark
};

// What the source held that is no character.
struct SourceDamage {
    uint64_t replaced = 0;
    uint64_t firstOffset = UINT64_MAX;  // in the source file; UINT64_MAX while none

    void Add(uint64_t count, uint64_t offset) {
        replaced += count;
        if (count != 0 && offset < firstOffset) firstOffset = offset;
    }
};

// The offset in the source of the character that begins `utf8Offset` bytes into the
// UTF-8 text, which must be well-formed up to there but for encoded surrogates.
uint64_t SourceOffsetOf(const uint8_t* text, uint64_t utf8Offset, const SourceLayout& layout);

// Bytes at the end of a UTF-16 or UTF-32 source too few for a unit, which the
// conversion leaves out.
uint32_t CutUnitBytes(const SourceLayout& layout);

// A UTF-32 source in machine order: each value beyond U+10FFFF becomes a lone surrogate
// before the conversion, which would write U+FFFD for it without a word; as a surrogate
// it is replaced and counted like one.
void MarkUTF32BeyondRange(TextBuffer* buffer);

// For a UTF-16 or UTF-32 source: the conversion writes a unit that is a lone surrogate
// in its 3-byte form. Each is one ill-formed unit of the source and becomes one U+FFFD,
// which takes the same three bytes.
void ReplaceLoneSurrogates(TextBuffer* buffer, const SourceLayout& layout, SourceDamage* damage);

// Replaces every maximal ill-formed subpart of the text by U+FFFD and, for a unit cut
// short at the source's end, adds one; counted into `damage`. A repaired text replaces
// the buffer's. False when there is no memory for it (the text then stays as it was).
bool RepairUTF8(struct OvixWellFormedIFace* wellFormed, TextBuffer* buffer,
                const SourceLayout& layout, SourceDamage* damage);

#endif
