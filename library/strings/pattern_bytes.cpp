// The byte matcher: the grammar (pattern_grammar.h) over a reader of ASCII, for which a
// byte other than zero is one character, zero the end of a text, and any other byte ends
// the pass (the reader refuses it). Only ASCII is read, so case folding is the ASCII
// fold, and the letters and digits that keep a pattern from being satisfied at the end
// of the string are A-Z, a-z and 0-9.
#include <cstdint>
#include <utility>

#include "library/frame/ovix.h"
#include "library/strings/pattern_grammar.h"
#include "library/strings/pattern_matchers.h"

namespace {

using ovix::strings::pattern::Byte;
using ovix::strings::pattern::Char;
using ovix::strings::pattern::IsAscii;
using ovix::strings::pattern::kRunBytes;
using ovix::strings::pattern::kRunChar;
using ovix::strings::pattern::kTokens;

class ByteReader : public ovix::strings::pattern::AsciiFolding {
public:
    // The terminator reads as zero, which no other byte read here is.
    static constexpr CodePoint kEnd = 0;
    static constexpr bool kAsciiOnly = true;

    explicit ByteReader(bool nocase) : AsciiFolding(nocase) {}

    bool ReadString(const Byte* p, Char* out) const { return Read(p, out); }
    bool ReadPattern(const Byte* p, Char* out) const { return Read(p, out); }

    CodePoint Lower(CodePoint c) const { return fold_[c]; }
    // Two ASCII characters are equal in uppercase when they are in lowercase.
    bool EqualInRun(CodePoint a, CodePoint b) const { return fold_[a] == fold_[b]; }
    static bool IsLetterOrDigit(CodePoint c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

private:
    static bool Read(const Byte* p, Char* out) {
        Byte b = *p;
        if (!IsAscii(b)) return false;
        *out = {b, p + 1};
        return true;
    }
};

// Most patterns begin with a literal run or a range, and most strings that a pattern is
// tried on fail it at their first character. Then the first element decides the match,
// whatever the pattern holds after it: a run is compared outside groups and negations,
// and its first pair already fails it; a range such as [a-m] that the first character
// lies outside fails it too, and the matcher by characters, which may take over at a
// byte after it, answers the same.
bool FirstElementFails(const Byte* string, const Byte* pattern, bool nocase) {
    Byte s = *string;
    if (s == 0 || !IsAscii(s)) return false;
    const ovix::strings::pattern::AsciiFolding fold(nocase);
    Byte first = *pattern;
    if (first == '[') {
        Byte low = pattern[1];
        if (low == 0 || !IsAscii(low) || kTokens[low] || pattern[2] != '-') return false;
        Byte high = pattern[3];
        if (high == 0 || !IsAscii(high)) return false;
        Byte foldedLow = fold.AsciiLower(low);
        Byte foldedHigh = fold.AsciiLower(high);
        if (foldedLow > foldedHigh) std::swap(foldedLow, foldedHigh);
        return fold.AsciiLower(s) < foldedLow || fold.AsciiLower(s) > foldedHigh;
    }
    if (kRunBytes[first] != kRunChar || first == ',') return false;
    return fold.AsciiLower(s) != fold.AsciiLower(first);
}

// The whole pass, out of line so that the common answer of FirstElementFails comes
// without its set-up; the matcher is a local here, so that its state can stay in
// registers.
[[gnu::noinline]] ovix::strings::AsciiPatternAnswer Pass(const char* string, const char* pattern,
                                                         bool nocase) {
    ovix::strings::pattern::Matcher<ByteReader> matcher(string, pattern, ByteReader(nocase));
    char* match = matcher.Run();
    return {!matcher.Refused(), match};
}

}  // namespace

namespace ovix::strings {

AsciiPatternAnswer MatchAsciiPattern(const char* string, const char* pattern, bool nocase) {
    if (FirstElementFails(reinterpret_cast<const Byte*>(string),
                          reinterpret_cast<const Byte*>(pattern), nocase)) {
        return {true, nullptr};
    }
    return Pass(string, pattern, nocase);
}

}  // namespace ovix::strings
