// Walking UTF-8 text one decoded character at a time, without hanging on damaged text.
#ifndef OVIX_STRINGS_WALK_H
#define OVIX_STRINGS_WALK_H

#include <cstddef>
#include <cstdint>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"

namespace ovix::strings {

// Every walk must move forward. Resynchronisation can answer a next position that is not
// past the one given (C3 80 41 80 read at its last byte decodes the 41 and answers that
// same last byte), and UTF8MoveChars(p, 1) from a trail byte behind a single byte lands
// on p again: such a step is a malformed sequence, never a step. Null when it is one.
inline const char* Advanced(const char* from, const char* to) {
    return to > from ? to : nullptr;
}

// The position one character on by navigation, or null when that does not advance.
inline const char* MoveForward(const char* at) {
    return Advanced(at, UTF8MoveChars(at, 1));
}

// The character at p when it is whole: a byte of 0x01-0x7F, or a lead byte of 0xC0-0xF7
// followed by all its trail bytes, before a non-null `end`. Its value (U+FFFD above
// U+10FFFF) and the position after it are what ReadChar answers there; false for
// anything else, which ReadChar must take.
inline bool ReadWholeChar(const uint8_t* p, const uint8_t* end, CodePoint* value,
                          const uint8_t** next) {
    // Two bytes, the form of most alphabets, without the general loop.
    if (p[0] >= 0xC0 && p[0] < 0xE0 && (end == nullptr || end - p >= 2) &&
        ovix::utf8::IsTrail(p[1])) {
        *value = static_cast<CodePoint>((p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu));
        *next = p + 2;
        return true;
    }
    if (*p == 0 || ovix::utf8::IsTrail(*p)) return false;
    *next = ovix::utf8::DecodeStrict(p, end, value);
    return *value >= 0;
}

enum class Read { kChar, kEnd, kMalformed };

struct CharRead {
    Read kind;
    CodePoint value;    // kChar: the code point; kMalformed: negative, the decoder's error
    const char* start;  // kChar: the character's first byte, after stray trail bytes skipped
    const char* next;   // kChar: past the character; kEnd: the end of the text; else `at`
};

// The text ends at `end`, or at its terminating zero when `end` is null.
inline bool AtTextEnd(const char* at, const char* end) {
    return end != nullptr ? at >= end : *at == 0;
}

// Reads the character at `at` as UTF8GetCodePoint does with its end four bytes on (or at
// `end` when that is nearer). The text begins at `floor`: a trail byte at `at` whose
// resynchronisation would look before `floor` or past `end` is malformed, and one whose
// resynchronisation skips to the end of the text ends the walk.
CharRead ReadChar(const char* floor, const char* at, const char* end);

}  // namespace ovix::strings

#endif
