// The comparisons, the search and the column count done the plain way, one character at
// a time through the library's exported decoder and case mapping: the answers that the
// operations' block-at-a-time paths must give on any text, damaged or not.
//
// The texts must have 4 bytes before them that are no lead bytes: the exported decoder
// looks up to 3 bytes back from a trail byte, where the operations stop at the start.
#ifndef TESTS_STRINGS_PLAIN_STRINGS_H
#define TESTS_STRINGS_PLAIN_STRINGS_H

#include <cstdint>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"

namespace plain {

struct Step {
    CodePoint value;  // negative when malformed; 0 when the text ended inside the read
    const char* next;
    bool ended;  // the read resynchronised onto the end of the text
};

// One character at `at` (below `end` when it is not null), as the string operations read
// it: a trail byte resynchronises, onto the end of the text too; a read that does not
// move forward is malformed.
inline Step ReadAt(const char* floor, const char* at, const char* end) {
    using namespace ovix::utf8;
    const uint8_t* limit = end != nullptr ? Bytes(end) : nullptr;
    Resynchronised found = Resynchronise(Bytes(at), limit, Bytes(floor));
    if (!found.found) return {-1, at, false};
    const char* start = Text(found.position);
    if (start > at && (end != nullptr ? start >= end : *start == 0)) return {0, start, true};
    const char* bound = end != nullptr && end - at < 4 ? end : at + 4;
    const char* next = nullptr;
    CodePoint value = UTF8GetCodePoint(start, bound, &next);
    if (value < 0) return {value, at, false};
    if (next <= at) return {-1, at, false};
    return {value, next, false};
}

inline const char* SkipTrails(const char* p, const char* end = nullptr) {
    while ((end == nullptr || p < end) && ovix::utf8::IsTrail(static_cast<uint8_t>(*p))) ++p;
    return p;
}

inline int32_t Compare(const char* a, const char* b, bool limited, uint32_t maxChars, bool fold) {
    if (limited && maxChars == 0) return 0;
    const char* pa = SkipTrails(a);
    const char* pb = SkipTrails(b);
    if (*pa == 0 || *pb == 0) return *pa == 0 && *pb == 0 ? 0 : 1;
    for (uint32_t matched = 0;;) {
        Step ra = ReadAt(a, pa, nullptr);
        Step rb = ReadAt(b, pb, nullptr);
        CodePoint ca = ra.value;
        CodePoint cb = rb.value;
        if (fold && ca >= 0 && cb >= 0) {
            ca = CharToUpper(ca);
            cb = CharToUpper(cb);
        }
        if (ca != cb || ca < 0 || cb < 0) return ca < cb ? -1 : 1;
        if (limited && ++matched == maxChars) return 0;
        pa = ra.next;
        pb = rb.next;
        if (*pa == 0 || *pb == 0) return *pa == 0 && *pb == 0 ? 0 : 1;
    }
}

// The first character start below searchEnd where the whole needle follows.
inline const char* StrStr(const char* needle, const char* haystack, const char* searchEnd,
                          bool ignoreCase) {
    if (*needle == 0 || *haystack == 0) return nullptr;
    needle = SkipTrails(needle);
    int32_t n = UTF8StrLen(needle);
    if (n <= 0) return nullptr;
    for (const char* h = SkipTrails(haystack); h < searchEnd && *h != 0;) {
        if (Compare(needle, h, true, static_cast<uint32_t>(n), ignoreCase) == 0) return h;
        // Past the character: one byte, and the trail bytes behind it.
        h = SkipTrails(h + 1);
    }
    return nullptr;
}

// Characters that are not non-spacing marks, up to the end (or the terminator) or a
// malformed sequence.
inline int32_t Columns(const char* s, const char* end) {
    int32_t columns = 0;
    for (const char* p = SkipTrails(s, end);;) {
        if (end != nullptr ? p >= end : *p == 0) return columns;
        Step read = ReadAt(s, p, end);
        if (read.value < 0 || read.ended) return columns;
        if (!IsNonSpacing(read.value)) ++columns;
        p = read.next;
    }
}

}  // namespace plain

#endif
