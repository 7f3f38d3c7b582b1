#include "library/strings/case_partners.h"

#include "library/chars/properties.h"

namespace ovix::strings {

CodePoint Folded(CodePoint c, Fold fold) {
    uint32_t word = LookupProperty(c);
    return fold == Fold::kUpper ? UpperFromWord(c, word) : LowerFromWord(c, word);
}

// A code point that maps somewhere lies one of the table's case distances from where it
// maps to, so the candidates are the target and the target moved back by each distance.
size_t CasePartners(CodePoint c, Fold fold, CodePoint* out, size_t room) {
    const CodePoint target = Folded(c, fold);
    const uint32_t mapsFlag = fold == Fold::kUpper ? PROP_HAS_UPPER : PROP_HAS_LOWER;
    size_t count = 0;
    auto consider = [&](CodePoint x) {
        if (!InCodeSpace(x) || Folded(x, fold) != target) return;
        for (size_t i = 0; i < count && i < room; ++i) {
            if (out[i] == x) return;
        }
        if (count < room) out[count] = x;
        ++count;
    };
    consider(target);
    for (uint32_t word : PropWords) {
        if ((word & mapsFlag) == 0) continue;
        // Upper is x - delta and lower x + delta.
        int32_t delta = CaseDeltaOf(word);
        consider(fold == Fold::kUpper ? target + delta : target - delta);
    }
    return count;
}

}  // namespace ovix::strings
