// Wildcard matching with a fuzzer-chosen string and pattern, with and without case: no
// read outside either, no hang, and a match is a position within the string. The same
// pattern with the letters and digits of its literal runs written as pairs \x, which the
// matcher compares a pair at a time, matches the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "library/frame/ovix.h"
#include "tests/strings/escaped_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    bool noCase = input.ConsumeBool();
    std::string pattern = input.ConsumeRandomLengthString(256);
    std::string text = input.ConsumeRemainingBytesAsString();
    pattern = pattern.substr(0, pattern.find('\0'));
    text = text.substr(0, text.find('\0'));

    // Zeros in front: a decoder that meets a trail byte at the start may look back.
    fuzz::HeapText s(text.data(), text.size(), 3, 1);
    fuzz::HeapText p(pattern.data(), pattern.size(), 3, 1);
    const char* match = UTF8MatchPattern(s.chars(), p.chars(), noCase ? 1 : 0);
    FUZZ_CHECK(match == nullptr || fuzz::Inside(match, s.chars(), s.end()));
    std::string escaped = EscapedRuns(pattern);
    fuzz::HeapText e(escaped.data(), escaped.size(), 3, 1);
    FUZZ_CHECK(UTF8MatchPattern(s.chars(), e.chars(), noCase ? 1 : 0) == match);
    return 0;
}
