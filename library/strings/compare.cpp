// The four comparisons, one procedure: with or without a limit, with or without case.
#include "library/kernels/compare.h"
#include "library/kernels/count.h"
#include "library/kernels/validate.h"

#include <cstddef>

#include "library/chars/properties.h"
#include "library/chars/tables.h"
#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/strings/navigation.h"
#include "library/strings/walk.h"

using namespace ovix::strings;
using ovix::utf8::Bytes;
using ovix::utf8::IsSingle;
using ovix::utf8::Text;

namespace {

const char* const kEmpty = "";

using ovix::kernels::KernelLevel;

// A string that ends inside the read (its stray trail bytes resynchronise onto the
// terminating zero) reads as U+0000, as the decoder would read that zero.
CodePoint ValueOf(const CharRead& read) {
    return read.kind == Read::kEnd ? 0 : read.value;
}

// Characters in a row with the same bytes in both strings before a long run of them is
// looked for a block at a time: text of scripts without case has long runs, text whose
// letters differ in case has none worth the call.
constexpr uint32_t kSameBeforeBlocks = 4;

// The most bytes one look at a run takes: both strings' bytes are still in the nearest
// cache when the run's form is checked.
constexpr size_t kSameStep = 4096;

// CharToUpper of a value a two-byte form holds (below U+0800; ASCII too), in one read.
inline CodePoint UpperOfTwoByteValue(CodePoint c) {
    return static_cast<CodePoint>(PropTwoByteUpper[static_cast<uint32_t>(c)]);
}

inline bool TwoByteLead(uint8_t byte) {
    return (byte & 0xE0u) == 0xC0u;
}

inline CodePoint TwoByteValue(uint8_t lead, uint8_t trail) {
    return static_cast<CodePoint>((lead & 0x1Fu) << 6 | (trail & 0x3Fu));
}

// Bytes both strings share from pa and pb that are whole well-formed characters other
// than zero; their number goes to *characters when it is not null. Each of them is a
// pair that matches, after which neither string has ended. Zero when the level proves
// no blocks well-formed.
size_t SameWholeChars(KernelLevel level, const uint8_t* pa, const uint8_t* pb,
                      const uint8_t* (*wellFormedBlocks)(const uint8_t*, const uint8_t*),
                      uint32_t* characters) {
    size_t same = ovix::kernels::SameBytePrefix(level, pa, pb, kSameStep);
    const uint8_t* whole = wellFormedBlocks(pa, pa + same);
    if (characters != nullptr) *characters = ovix::kernels::CountDeclaredSteps(level, pa, whole);
    return static_cast<size_t>(whole - pa);
}

// One body for each of the four, so that neither choice is tested again per character.
template <bool limited, bool foldCase>
int32_t Compare(const char* a, const char* b, uint32_t maxChars) {
    if (limited && maxChars == 0) return 0;
    if (a == nullptr) a = kEmpty;
    if (b == nullptr) b = kEmpty;
    const char* pa = Text(SkipLeadingTrailBytes(Bytes(a), nullptr));
    const char* pb = Text(SkipLeadingTrailBytes(Bytes(b), nullptr));
    // Empty against non-empty: a proper prefix, which answers 1 in either order below.
    if (*pa == 0 || *pb == 0) return *pa == 0 && *pb == 0 ? 0 : 1;
    const KernelLevel level = ovix::kernels::ActiveKernelLevel();
    const auto wellFormedBlocks =
        ovix::kernels::KernelsFor<ovix::kernels::ValidateKernels>(level).wellFormedBlocks;
    // Pairs in a row whose bytes were alike; not counted where no level proves blocks
    // well-formed.
    uint32_t sameInARow = 0;
    const uint32_t sameStep = wellFormedBlocks != nullptr ? 1 : 0;
    for (uint32_t matched = 0;;) {
        // Pairs of equal ASCII characters, a block at a time: each would match here and
        // leave both strings going, except that the last may end one or both, or reach
        // the limit. A lone ASCII pair, as between words of other scripts, is read below.
        if (IsSingle(static_cast<uint8_t>(pa[0])) && IsSingle(static_cast<uint8_t>(pb[0])) &&
            IsSingle(static_cast<uint8_t>(pa[1])) && IsSingle(static_cast<uint8_t>(pb[1]))) {
            size_t room = limited ? maxChars - matched : SIZE_MAX;
            size_t same =
                ovix::kernels::SameAsciiPrefix(level, Bytes(pa), Bytes(pb), room, foldCase);
            if (same != 0) {
                matched += static_cast<uint32_t>(same);
                pa += same;
                pb += same;
                if (limited && matched == maxChars) return 0;
                bool aEnded = *pa == 0;
                bool bEnded = *pb == 0;
                if (aEnded || bEnded) return aEnded && bEnded ? 0 : 1;
            }
        }
        // A run of characters written alike in both, as the pairs above: each matches.
        if (sameInARow >= kSameBeforeBlocks) {
            sameInARow = 0;
            uint32_t characters = 0;
            size_t bytes = 0;
            if (!ovix::utf8::IsTrail(static_cast<uint8_t>(*pa))) {
                bytes = SameWholeChars(level, Bytes(pa), Bytes(pb), wellFormedBlocks,
                                       limited ? &characters : nullptr);
            }
            if (bytes != 0) {
                // The limit falls inside the run: every pair up to it matches.
                if (limited && characters >= maxChars - matched) return 0;
                matched += characters;
                pa += bytes;
                pb += bytes;
                bool aEnded = *pa == 0;
                bool bEnded = *pb == 0;
                if (aEnded || bEnded) return aEnded && bEnded ? 0 : 1;
                continue;
            }
        }
        // Pairs of two-byte forms in a row, as in the words of most alphabets, decoded as
        // ReadWholeChar decodes them, and the lone ASCII pairs between the words. A run of
        // ASCII, or of pairs written alike, goes to the blocks above.
        if (foldCase) {
            while (sameInARow < kSameBeforeBlocks) {
                const auto a0 = static_cast<uint8_t>(pa[0]);
                const auto b0 = static_cast<uint8_t>(pb[0]);
                CodePoint ca;
                CodePoint cb;
                size_t width;
                // The second bytes are read only behind bytes that are no terminator.
                if (IsSingle(a0) && IsSingle(b0)) {
                    if (a0 == 0 || b0 == 0) break;
                    if (IsSingle(static_cast<uint8_t>(pa[1])) &&
                        IsSingle(static_cast<uint8_t>(pb[1]))) {
                        break;
                    }
                    ca = a0;
                    cb = b0;
                    width = 1;
                } else {
                    if (!TwoByteLead(a0) || !TwoByteLead(b0)) break;
                    const auto a1 = static_cast<uint8_t>(pa[1]);
                    const auto b1 = static_cast<uint8_t>(pb[1]);
                    if (!ovix::utf8::IsTrail(a1) || !ovix::utf8::IsTrail(b1)) break;
                    ca = TwoByteValue(a0, a1);
                    cb = TwoByteValue(b0, b1);
                    width = 2;
                }
                if (ca == cb) {
                    sameInARow += sameStep;
                } else {
                    sameInARow = 0;
                    ca = UpperOfTwoByteValue(ca);
                    cb = UpperOfTwoByteValue(cb);
                    if (ca != cb) return ca < cb ? -1 : 1;
                }
                if (limited && ++matched == maxChars) return 0;
                pa += width;
                pb += width;
            }
            bool aEnded = *pa == 0;
            bool bEnded = *pb == 0;
            if (aEnded || bEnded) return aEnded && bEnded ? 0 : 1;
            if (sameInARow >= kSameBeforeBlocks) continue;
        }
        CodePoint ca;
        CodePoint cb;
        const uint8_t* nextA;
        const uint8_t* nextB;
        // Whole characters are decoded here; anything else is read by ReadChar.
        if (!ReadWholeChar(Bytes(pa), nullptr, &ca, &nextA) ||
            !ReadWholeChar(Bytes(pb), nullptr, &cb, &nextB)) {
            CharRead ra = ReadChar(a, pa, nullptr);
            CharRead rb = ReadChar(b, pb, nullptr);
            ca = ValueOf(ra);
            cb = ValueOf(rb);
            nextA = Bytes(ra.next);
            nextB = Bytes(rb.next);
        }
        sameInARow = ca == cb && ca >= 0 ? sameInARow + sameStep : 0;
        // Values that are equal are equal in uppercase too.
        if (foldCase && ca != cb && ca >= 0 && cb >= 0) {
            ca = UpperFromWord(ca, LookupProperty(ca));
            cb = UpperFromWord(cb, LookupProperty(cb));
        }
        if (ca != cb || ca < 0 || cb < 0) return ca < cb ? -1 : 1;
        if (limited && ++matched == maxChars) return 0;
        pa = Text(nextA);
        pb = Text(nextB);
        bool aEnded = *pa == 0;
        bool bEnded = *pb == 0;
        if (aEnded || bEnded) return aEnded && bEnded ? 0 : 1;
    }
}

}  // namespace

int32_t UTF8StrCmp(const char* a, const char* b) {
    return Compare<false, false>(a, b, 0);
}

int32_t UTF8StrNCmp(const char* a, const char* b, uint32_t maxChars) {
    return Compare<true, false>(a, b, maxChars);
}

int32_t UTF8StrICmp(const char* a, const char* b) {
    return Compare<false, true>(a, b, 0);
}

int32_t UTF8StrNICmp(const char* a, const char* b, uint32_t maxChars) {
    return Compare<true, true>(a, b, maxChars);
}
