// How a property word gives the simple case mappings of its code point. The library's
// case mapping and the table generator's round-trip check read words through this one
// definition, so every word the generator accepts maps in the library exactly as the
// data it came from says. Needs nothing beyond <cstdint> and the constants of ovix.h.
#ifndef OVIX_CHARS_CASE_WORD_H
#define OVIX_CHARS_CASE_WORD_H

#include <cstdint>

#include "library/frame/ovix.h"

// The signed 17-bit distance between the case partners, from the word's top bits.
constexpr int32_t CaseDeltaOf(uint32_t word) {
    return static_cast<int32_t>(word) >> PROP_DELTA_SHIFT;
}

constexpr int32_t LowerFromWord(int32_t cp, uint32_t word) {
    return (word & PROP_HAS_LOWER) ? cp + CaseDeltaOf(word) : cp;
}

constexpr int32_t UpperFromWord(int32_t cp, uint32_t word) {
    return (word & PROP_HAS_UPPER) ? cp - CaseDeltaOf(word) : cp;
}

constexpr int32_t TitleFromWord(int32_t cp, uint32_t word) {
    // The digraphs' upper and lower members: the titlecase member lies next to them.
    if (word & PROP_TITLE_ADJACENT) return (word & PROP_HAS_UPPER) ? cp - 1 : cp + 1;
    // A plain lowercase letter titlecases to its uppercase form, unless it is its own
    // titlecase form; the titlecase digraphs themselves (both flags) and everything
    // else stay as they are.
    constexpr uint32_t caseFlags =
        PROP_TITLE_ADJACENT | PROP_HAS_LOWER | PROP_HAS_UPPER | PROP_TITLE_SELF;
    if ((word & caseFlags) == PROP_HAS_UPPER) return cp - CaseDeltaOf(word);
    return cp;
}

// Title case begins a word after punctuation and separators (connectors are punctuation
// too): not after a digit, a symbol or a control character such as a tab. The kernels
// and the table generator read the category bits through this; the string operation's
// plain code asks the category tests, and the two are compared.
constexpr uint32_t kWordStartCategories =
    1u << OVIX_CAT_Pc | 1u << OVIX_CAT_Pd | 1u << OVIX_CAT_Ps | 1u << OVIX_CAT_Pe |
    1u << OVIX_CAT_Pi | 1u << OVIX_CAT_Pf | 1u << OVIX_CAT_Po | 1u << OVIX_CAT_Zs |
    1u << OVIX_CAT_Zl | 1u << OVIX_CAT_Zp;

constexpr bool WordStartsAfter(uint32_t word) {
    return (kWordStartCategories >> (word & PROP_CATEGORY_MASK) & 1) != 0;
}

// The character's form at a word start: its titlecase form, or itself where it is one.
constexpr int32_t WordStartFromWord(int32_t cp, uint32_t word) {
    return (word & PROP_CATEGORY_MASK) == OVIX_CAT_Lt ? cp : TitleFromWord(cp, word);
}

#endif
