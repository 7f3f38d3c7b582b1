// The wildcard matcher that reads both texts a code point at a time: UTF8MatchPattern's
// answer for any string and pattern, damaged ones included. The tests and the pattern
// fuzzer compile it in beside the library, so that the faster byte matcher can be held
// against it.
#ifndef OVIX_STRINGS_PATTERN_PLAIN_H
#define OVIX_STRINGS_PATTERN_PLAIN_H

#include <cstdint>

namespace ovix::strings {

char* MatchPatternByCharacters(const char* string, const char* pattern, uint32_t nocase);

}  // namespace ovix::strings

#endif
