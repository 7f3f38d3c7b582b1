// UTF8MatchPattern's two matchers, one grammar (pattern_grammar.h) over two readers.
// The tests and the pattern fuzzer compile them in beside the library, so that the byte
// matcher can be held against the matcher by characters.
#ifndef OVIX_STRINGS_PATTERN_MATCHERS_H
#define OVIX_STRINGS_PATTERN_MATCHERS_H

#include <cstdint>

namespace ovix::strings {

// The matcher by characters (pattern_utf8.cpp): UTF8MatchPattern's answer for any string
// and pattern, damaged ones included.
char* MatchPatternByCharacters(const char* string, const char* pattern, uint32_t nocase);

struct AsciiPatternAnswer {
    bool decided;  // false: a byte outside ASCII was met, and nothing is answered
    char* match;   // when decided: UTF8MatchPattern's result
};

// The byte matcher (pattern_bytes.cpp), for a string and pattern in ASCII: it gives up as
// soon as it would read a byte outside ASCII, in either text, and leaves the whole match
// to the matcher by characters.
AsciiPatternAnswer MatchAsciiPattern(const char* string, const char* pattern, bool nocase);

}  // namespace ovix::strings

#endif
