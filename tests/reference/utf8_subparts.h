// Maximal ill-formed subparts of UTF-8, found by brute force from the strict rule of
// utf8_strict.h alone: at a byte that begins no well-formed character, the subpart is
// the longest run of bytes from it that some trail bytes could still complete into one,
// or else that byte. No ranges of second bytes are written down here: a run is tried
// against every completion by trail bytes from the edges of those ranges. Slow, and
// independent of the library's walk, so that it can judge it.
#ifndef OVIX_TESTS_REFERENCE_UTF8_SUBPARTS_H
#define OVIX_TESTS_REFERENCE_UTF8_SUBPARTS_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "tests/reference/utf8_bytes.h"
#include "tests/reference/utf8_strict.h"

namespace reference {

// Whether bytes[0, n) are one whole well-formed character: strictly valid, and every
// byte after the first a trail byte.
inline bool IsOneStrictCharacter(const uint8_t* bytes, size_t n) {
    if (n == 0 || IsUTF8Trail(bytes[0]) || !IsStrictUTF8(bytes, n)) return false;
    for (size_t i = 1; i < n; ++i) {
        if (!IsUTF8Trail(bytes[i])) return false;
    }
    return true;
}

// Whether bytes[0, n) (n below 4) are the start of some well-formed character of more
// bytes: some trail bytes after them complete one.
inline bool BeginsStrictCharacter(const uint8_t* bytes, size_t n) {
    static constexpr uint8_t kTrailEdges[] = {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF};
    uint8_t trial[4] = {};
    for (size_t i = 0; i < n; ++i) trial[i] = bytes[i];
    // Every completion to every length up to 4, as a number in base 6.
    for (size_t total = n + 1; total <= 4; ++total) {
        size_t choices = 1;
        for (size_t i = n; i < total; ++i) choices *= std::size(kTrailEdges);
        for (size_t choice = 0; choice < choices; ++choice) {
            size_t rest = choice;
            for (size_t i = n; i < total; ++i, rest /= std::size(kTrailEdges)) {
                trial[i] = kTrailEdges[rest % std::size(kTrailEdges)];
            }
            if (IsOneStrictCharacter(trial, total)) return true;
        }
    }
    return false;
}

struct SubpartFindings {
    uint64_t count = 0;
    uint64_t first = UINT64_MAX;
    std::vector<uint8_t> repaired;  // every subpart as EF BF BD
};

inline SubpartFindings FindSubparts(const uint8_t* text, size_t n) {
    SubpartFindings found;
    size_t at = 0;
    while (at < n) {
        size_t whole = 0;
        for (size_t length = 1; length <= 4 && at + length <= n; ++length) {
            if (IsOneStrictCharacter(text + at, length)) whole = length;
        }
        if (whole > 0) {
            found.repaired.insert(found.repaired.end(), text + at, text + at + whole);
            at += whole;
            continue;
        }
        size_t subpart = 1;
        for (size_t length = 2; length <= 3 && at + length <= n; ++length) {
            if (BeginsStrictCharacter(text + at, length)) subpart = length;
        }
        if (found.count++ == 0) found.first = at;
        found.repaired.insert(found.repaired.end(), {0xEF, 0xBF, 0xBD});
        at += subpart;
    }
    return found;
}

}  // namespace reference

#endif
