// Character steps over UTF-8 bytes by their classes, shared by the string operations.
#ifndef OVIX_STRINGS_NAVIGATION_H
#define OVIX_STRINGS_NAVIGATION_H

#include <cstddef>
#include <cstdint>

namespace ovix::strings {

// Back to the first byte of the character that holds p.
const uint8_t* StartOfCharacter(const uint8_t* p);
// From a character start: past that byte and, after a lead byte, past every trail byte.
const uint8_t* PastCharacter(const uint8_t* p);
// From a character start: the start of the character before it.
const uint8_t* BeforeCharacter(const uint8_t* p);
// Past the trail bytes at p, reading nothing at or past a non-null limit.
const uint8_t* SkipLeadingTrailBytes(const uint8_t* p, const uint8_t* limit);
// One step of UTF8NextChar from p, reading no trail byte at or past a non-null limit.
const uint8_t* NextCharacter(const uint8_t* p, const uint8_t* limit);
// Bytes covered by `count` steps of UTF8NextChar from the first character start of text,
// taking no step from the end of the text: limit when it is not null, else the
// terminating zero.
size_t LengthOfCharacters(const uint8_t* text, int32_t count, const uint8_t* limit);

}  // namespace ovix::strings

#endif
