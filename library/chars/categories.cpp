// The general category tests.
#include "library/chars/properties.h"
#include "library/frame/ovix.h"

namespace {

// Each test looks up the code point's property word, takes its category number and reads that bit
// of a mask of the wanted categories, so every category number must stay below 32 for Bit to build
// the masks.
constexpr uint32_t Bit(GeneralCategory category) {
    return 1u << category;
}

constexpr uint32_t letters = Bit(Lu) | Bit(Ll) | Bit(Lt) | Bit(Lm) | Bit(Lo);
constexpr uint32_t punctuation =
    Bit(Pc) | Bit(Pd) | Bit(Ps) | Bit(Pe) | Bit(Pi) | Bit(Pf) | Bit(Po);
constexpr uint32_t separators = Bit(Zs) | Bit(Zl) | Bit(Zp);
constexpr uint32_t nonGraphic = Bit(Cn) | Bit(Cc) | Bit(Cf) | Bit(Co) | Bit(Cs);
// Every category number below 30 except the five non-graphic ones.
constexpr uint32_t graphic = ((1u << 30) - 1) & ~nonGraphic;

// Outside the code space (negative values included) no category holds.
int32_t InCategories(CodePoint cp, uint32_t mask) {
    // This check is needed because LookupProperty gives word 0 (Cn) outside the code space.
    // Without it, a mask holding Cn, such as one passed to IsOfCategory, would answer 1 there.
    if (!InCodeSpace(cp)) return 0;
    // The answer is only ever 0 or 1.
    return static_cast<int32_t>((mask >> CategoryOf(LookupProperty(cp))) & 1);
}

}  // namespace

int32_t IsLetter(CodePoint cp) {
    return InCategories(cp, letters);
}
int32_t IsPunctuation(CodePoint cp) {
    return InCategories(cp, punctuation);
}
int32_t IsDigit(CodePoint cp) {
    return InCategories(cp, Bit(Nd));
}
int32_t IsConnector(CodePoint cp) {
    return InCategories(cp, Bit(Pc));
}
int32_t IsSpace(CodePoint cp) {
    return InCategories(cp, separators);
}
int32_t IsGraphic(CodePoint cp) {
    return InCategories(cp, graphic);
}
int32_t IsNonSpacing(CodePoint cp) {
    return InCategories(cp, Bit(Mn));
}
int32_t IsLower(CodePoint cp) {
    return InCategories(cp, Bit(Ll));
}
int32_t IsUpper(CodePoint cp) {
    return InCategories(cp, Bit(Lu));
}
int32_t IsTitle(CodePoint cp) {
    return InCategories(cp, Bit(Lt));
}
int32_t IsOfCategory(CodePoint cp, uint32_t categoryMask) {
    return InCategories(cp, categoryMask);
}
