// Simple (one to one) case mapping of single code points.
#include "ovix.h"
#include "properties.h"

namespace {

// Outside the code space, negative values included.
constexpr CodePoint replacement = 0xFFFD;

constexpr uint32_t caseFlags = PROP_TITLE_ADJACENT | PROP_HAS_LOWER | PROP_HAS_UPPER;

}  // namespace

CodePoint CharToLower(CodePoint cp) {
    if (!InCodeSpace(cp)) return replacement;
    const uint32_t word = LookupProperty(cp);
    return (word & PROP_HAS_LOWER) ? cp + CaseDeltaOf(word) : cp;
}

CodePoint CharToUpper(CodePoint cp) {
    if (!InCodeSpace(cp)) return replacement;
    const uint32_t word = LookupProperty(cp);
    return (word & PROP_HAS_UPPER) ? cp - CaseDeltaOf(word) : cp;
}

CodePoint CharToTitle(CodePoint cp) {
    if (!InCodeSpace(cp)) return replacement;
    const uint32_t word = LookupProperty(cp);
    // The digraphs' upper and lower members: the titlecase member lies next to them.
    if (word & PROP_TITLE_ADJACENT) return (word & PROP_HAS_UPPER) ? cp - 1 : cp + 1;
    // A plain lowercase letter titlecases to its uppercase form.
    if ((word & caseFlags) == PROP_HAS_UPPER) return cp - CaseDeltaOf(word);
    return cp;
}

CodePoint CharConvertCase(CodePoint cp, CaseMode mode) {
    switch (mode) {
        case CASE_LOWER:
            return CharToLower(cp);
        case CASE_UPPER:
            return CharToUpper(cp);
        case CASE_TITLE:
            return CharToTitle(cp);
        default:
            return InCodeSpace(cp) ? cp : replacement;
    }
}
