// UTF8MatchPattern: names and patterns are mostly ASCII, which the byte matcher answers
// without decoding; it hands everything else to the matcher by characters.
#include <cstdint>

#include "library/frame/ovix.h"
#include "library/strings/pattern_matchers.h"

char* UTF8MatchPattern(const char* string, const char* pattern, uint32_t nocase) {
    if (string == nullptr || pattern == nullptr) return nullptr;
    ovix::strings::AsciiPatternAnswer answer =
        ovix::strings::MatchAsciiPattern(string, pattern, nocase != 0);
    if (answer.decided) return answer.match;
    return ovix::strings::MatchPatternByCharacters(string, pattern, nocase);
}
