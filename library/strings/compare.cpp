// The four comparisons, one procedure: with or without a limit, with or without case.
#include "library/kernels/compare.h"

#include <cstddef>

#include "library/chars/properties.h"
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

// A string that ends inside the read (its stray trail bytes resynchronise onto the
// terminating zero) reads as U+0000, as the decoder would read that zero.
CodePoint ValueOf(const CharRead& read) {
    return read.kind == Read::kEnd ? 0 : read.value;
}

int32_t Compare(const char* a, const char* b, bool limited, uint32_t maxChars, bool foldCase) {
    if (limited && maxChars == 0) return 0;
    if (a == nullptr) a = kEmpty;
    if (b == nullptr) b = kEmpty;
    const char* pa = Text(SkipLeadingTrailBytes(Bytes(a), nullptr));
    const char* pb = Text(SkipLeadingTrailBytes(Bytes(b), nullptr));
    // Empty against non-empty: a proper prefix, which answers 1 in either order below.
    if (*pa == 0 || *pb == 0) return *pa == 0 && *pb == 0 ? 0 : 1;
    const ovix::kernels::KernelLevel level = ovix::kernels::ActiveKernelLevel();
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
        // Whole characters are decoded here; anything else is read by ReadChar.
        CodePoint ca;
        CodePoint cb;
        const uint8_t* nextA;
        const uint8_t* nextB;
        if (!ReadWholeChar(Bytes(pa), nullptr, &ca, &nextA) ||
            !ReadWholeChar(Bytes(pb), nullptr, &cb, &nextB)) {
            CharRead ra = ReadChar(a, pa, nullptr);
            CharRead rb = ReadChar(b, pb, nullptr);
            ca = ValueOf(ra);
            cb = ValueOf(rb);
            nextA = Bytes(ra.next);
            nextB = Bytes(rb.next);
        }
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
    return Compare(a, b, false, 0, false);
}

int32_t UTF8StrNCmp(const char* a, const char* b, uint32_t maxChars) {
    return Compare(a, b, true, maxChars, false);
}

int32_t UTF8StrICmp(const char* a, const char* b) {
    return Compare(a, b, false, 0, true);
}

int32_t UTF8StrNICmp(const char* a, const char* b, uint32_t maxChars) {
    return Compare(a, b, true, maxChars, true);
}
