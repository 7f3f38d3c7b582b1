// Title case as the library defines it, from its public character tests alone: the
// models of the tests, the fuzzers and the benchmarks' plain loop share this one rule,
// which the kernels' generated tables and category bits are held to.
#ifndef OVIX_TESTS_REFERENCE_TITLE_RULE_H
#define OVIX_TESTS_REFERENCE_TITLE_RULE_H

#include "library/frame/ovix.h"

namespace reference {

// A word begins after punctuation and separators: not after a digit, a symbol or a
// control character such as a tab.
inline bool BeginsWordAfter(CodePoint cp) {
    return IsPunctuation(cp) || IsSpace(cp) || IsConnector(cp);
}

// A character's form at a word start: its titlecase form, or itself where it is one.
inline CodePoint TitleAtWordStart(CodePoint cp) {
    return IsTitle(cp) ? cp : CharToTitle(cp);
}

// The form title case gives `cp`, where `*wordStart` says whether it begins a word;
// afterwards `*wordStart` says whether the next character does.
inline CodePoint TitlePartner(CodePoint cp, bool* wordStart) {
    CodePoint partner = *wordStart ? TitleAtWordStart(cp) : CharToLower(cp);
    *wordStart = BeginsWordAfter(cp);
    return partner;
}

}  // namespace reference

#endif
