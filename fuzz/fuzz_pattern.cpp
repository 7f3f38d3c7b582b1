// Wildcard matching with a fuzzer-chosen string and pattern, with and without case: no
// read outside either, no hang, and a match is a position within the string. The
// library's answer is the matcher by characters' (compiled in here beside the library,
// as is the byte matcher): the byte matcher, wherever it answers, answers the same, and
// it answers whenever both texts are ASCII. The same pattern with the letters and digits
// of its literal runs written as pairs \x, which the matchers compare a pair at a time,
// matches the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "library/frame/ovix.h"
#include "library/strings/pattern_matchers.h"
#include "tests/strings/escaped_pattern.h"

namespace {

bool IsAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    bool noCase = input.ConsumeBool();
    uint32_t nocase = noCase ? 1 : 0;
    std::string pattern = input.ConsumeRandomLengthString(256);
    std::string text = input.ConsumeRemainingBytesAsString();
    pattern = pattern.substr(0, pattern.find('\0'));
    text = text.substr(0, text.find('\0'));

    // Zeros in front: a decoder that meets a trail byte at the start may look back.
    fuzz::HeapText s(text.data(), text.size(), 3, 1);
    fuzz::HeapText p(pattern.data(), pattern.size(), 3, 1);
    const char* match = UTF8MatchPattern(s.chars(), p.chars(), nocase);
    FUZZ_CHECK(match == nullptr || fuzz::Inside(match, s.chars(), s.end()));
    FUZZ_CHECK(ovix::strings::MatchPatternByCharacters(s.chars(), p.chars(), nocase) == match);
    ovix::strings::AsciiPatternAnswer bytes =
        ovix::strings::MatchAsciiPattern(s.chars(), p.chars(), noCase);
    FUZZ_CHECK(!bytes.decided || bytes.match == match);
    FUZZ_CHECK(bytes.decided || !IsAscii(text) || !IsAscii(pattern));
    std::string escaped = EscapedRuns(pattern);
    fuzz::HeapText e(escaped.data(), escaped.size(), 3, 1);
    FUZZ_CHECK(UTF8MatchPattern(s.chars(), e.chars(), nocase) == match);
    return 0;
}
