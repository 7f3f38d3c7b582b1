// Simple (one to one) case mapping of single code points.
#include "library/chars/case_word.h"
#include "library/chars/properties.h"
#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"

namespace {

// The answer outside the code space, negative values included.
constexpr CodePoint replacement = static_cast<CodePoint>(ovix::utf8::kReplacement);

}  // namespace

CodePoint CharToLower(CodePoint cp) {
    if (!InCodeSpace(cp)) return replacement;
    return LowerFromWord(cp, LookupProperty(cp));
}

CodePoint CharToUpper(CodePoint cp) {
    if (!InCodeSpace(cp)) return replacement;
    return UpperFromWord(cp, LookupProperty(cp));
}

CodePoint CharToTitle(CodePoint cp) {
    if (!InCodeSpace(cp)) return replacement;
    return TitleFromWord(cp, LookupProperty(cp));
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
