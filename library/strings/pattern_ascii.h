// The wildcard matcher on bytes, for a string and pattern in ASCII: the same pass as the
// matcher by characters (pattern_plain.cpp), step for step, without decoding, case
// mapping tables or calls. It gives up as soon as it would read a byte outside ASCII, in
// either text, and leaves the whole match to the matcher by characters: a pass has no
// effects, so starting it again from the beginning answers exactly as if that matcher
// had done it all.
#ifndef OVIX_STRINGS_PATTERN_ASCII_H
#define OVIX_STRINGS_PATTERN_ASCII_H

#include <cstdint>

namespace ovix::strings {

struct AsciiPatternAnswer {
    bool decided;  // false: a byte outside ASCII was met, and nothing is answered
    char* match;   // when decided: UTF8MatchPattern's result
};

AsciiPatternAnswer MatchAsciiPattern(const char* string, const char* pattern, bool nocase);

}  // namespace ovix::strings

#endif
