// The per-code-point property word, for the category tests, the case mapping and the
// string operations that need either.
#ifndef OVIX_CHARS_PROPERTIES_H
#define OVIX_CHARS_PROPERTIES_H

#include <cstdint>

#include "library/chars/case_word.h"
#include "library/chars/tables.h"
#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"

// Read as unsigned, a negative value lies above U+10FFFF. Both are outside the table
// and get word 0 (Cn, no case mapping); callers that must answer them differently
// test InCodeSpace first.
inline bool InCodeSpace(CodePoint cp) {
    return static_cast<uint32_t>(cp) <= ovix::utf8::kLastCodePoint;
}

inline uint32_t LookupProperty(CodePoint cp) {
    if (!InCodeSpace(cp)) return 0;
    const uint32_t u = static_cast<uint32_t>(cp);
    return PropWords[PropPages[PropPageIndex[u >> 8]][u & 0xFF]];
}

inline uint32_t CategoryOf(uint32_t word) {
    return word & PROP_CATEGORY_MASK;
}

#endif
