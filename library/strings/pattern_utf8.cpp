// The matcher by characters: the grammar (pattern_grammar.h) over a reader of UTF-8,
// which decodes both texts a code point at a time and refuses a malformed sequence, so
// that the match gives null there.
#include <cstdint>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/strings/pattern_grammar.h"
#include "library/strings/pattern_matchers.h"
#include "library/strings/walk.h"

namespace {

using ovix::strings::pattern::Byte;
using ovix::strings::pattern::Char;

class Utf8Reader : public ovix::strings::pattern::AsciiFolding {
public:
    // Unequal to every decoded character, which may be zero (C0 80 decodes to it).
    static constexpr CodePoint kEnd = -1;
    static constexpr bool kAsciiOnly = false;

    explicit Utf8Reader(bool nocase) : AsciiFolding(nocase) {}

    bool ReadString(const Byte* p, Char* out) const { return Read(p, Side::kString, out); }
    bool ReadPattern(const Byte* p, Char* out) const { return Read(p, Side::kPattern, out); }

    CodePoint Lower(CodePoint c) const {
        if (c < 0) return c;
        if (c < 0x80) return fold_[c];
        return NoCase() ? CharToLower(c) : c;
    }
    // Literal runs compare in uppercase.
    bool EqualInRun(CodePoint a, CodePoint b) const { return Upper(a) == Upper(b); }
    static bool IsLetterOrDigit(CodePoint c) { return IsLetter(c) || IsDigit(c); }

private:
    enum class Side { kString, kPattern };

    CodePoint Upper(CodePoint c) const {
        if (!NoCase() || c < 0) return c;
        if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
        return CharToUpper(c);
    }

    // False for a malformed sequence. The string steps as UTF8NextChar does, the pattern
    // as UTF8MoveChars.
    static bool Read(const Byte* p, Side side, Char* out) {
        // ASCII, and a whole character that no stray trail byte follows, step to the next
        // byte on either side without a search for where they end.
        if (ovix::utf8::IsSingle(*p) && *p != 0) {
            *out = {*p, p + 1};
            return true;
        }
        CodePoint whole;
        const Byte* after;
        if (ovix::strings::ReadWholeChar(p, nullptr, &whole, &after) &&
            !ovix::utf8::IsTrail(*after)) {
            *out = {whole, after};
            return true;
        }
        if (*p == 0) {
            *out = {kEnd, p};
            return true;
        }
        if (ovix::utf8::IsTrail(*p)) return false;
        const char* text = ovix::utf8::Text(p);
        CodePoint value = UTF8GetCodePoint(text, text + 4, nullptr);
        if (value < 0) return false;
        const char* next = side == Side::kString ? ovix::strings::Advanced(text, UTF8NextChar(text))
                                                 : ovix::strings::MoveForward(text);
        if (next == nullptr) return false;
        *out = {value, reinterpret_cast<const Byte*>(next)};
        return true;
    }
};

}  // namespace

namespace ovix::strings {

char* MatchPatternByCharacters(const char* string, const char* pattern, uint32_t nocase) {
    if (string == nullptr || pattern == nullptr) return nullptr;
    pattern::Matcher<Utf8Reader> matcher(string, pattern, Utf8Reader(nocase != 0));
    return matcher.Run();
}

}  // namespace ovix::strings
