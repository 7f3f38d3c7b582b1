// HTML rendering, the measuring pass: the average width of the text's wide lines, which
// decides in the rendering pass (html_render.cpp) which line ends join their lines.
//
// A column is counted for every character whose predecessor is no non-spacing mark. Read
// through the library, that is a step back, two decodings and a property lookup per
// character. Where the text is whole characters, each read ahead of a byte that is no
// trail byte, the library's readings are known without asking it: the character before
// is the one just passed, its code point is decoded here as the library decodes it, and
// its property is asked once per code point. Anything else is read through the library.
#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "tools/transcoder/html_plain_blocks.h"
#include "tools/transcoder/html_render.h"

namespace {

using ovix::utf8::IsTrail;

const char* Chars(const uint8_t* bytes) {
    return reinterpret_cast<const char*>(bytes);
}

// The length of the character at p when it is ASCII, or a lead byte of 0xC0 to 0xF7 with
// all its trail bytes and no further trail byte behind them; 0 otherwise. The value is
// the library's: the bits as they stand, above U+10FFFF the replacement character.
// Reads up to 5 bytes: the text has zeros behind its end.
uint32_t WholeCharacter(const uint8_t* p, CodePoint* value) {
    const uint8_t lead = *p;
    if (lead < 0x80) {
        *value = lead;
        return 1;
    }
    if (lead < 0xC0 || lead >= 0xF8) return 0;
    const uint32_t trails = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    uint32_t decoded = lead & (0x7Fu >> (trails + 1));
    for (uint32_t i = 1; i <= trails; ++i) {
        if (!IsTrail(p[i])) return 0;
        decoded = decoded << 6 | (p[i] & 0x3Fu);
    }
    if (IsTrail(p[trails + 1])) return 0;
    *value = static_cast<CodePoint>(decoded > 0x10FFFF ? 0xFFFD : decoded);
    return trails + 1;
}

// The length of the run of ASCII from p that holds neither a tab nor a line feed, each
// byte a column of its own; eight bytes at a time while they are all such.
size_t PlainAsciiRun(const uint8_t* p, const uint8_t* end) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    const uint8_t* q = p;
    while (end - q >= 8) {
        uint64_t word;
        std::memcpy(&word, q, sizeof word);
        const uint64_t tabs = word ^ (kOnes * '\t');
        const uint64_t feeds = word ^ (kOnes * '\n');
        // A zero byte in either, or any byte of 0x80 or above, ends the run.
        const uint64_t found = word | ((tabs - kOnes) & ~tabs) | ((feeds - kOnes) & ~feeds);
        if ((found & kHighBits) != 0) break;
        q += 8;
    }
    while (q < end && *q < 0x80 && *q != '\t' && *q != '\n') ++q;
    return static_cast<size_t>(q - p);
}

// IsNonSpacing answers for recently seen code points: running text repeats its letters.
class MarkLookup {
public:
    explicit MarkLookup(struct OvixIFace* ovix) : ovix_(ovix) {
        for (CodePoint& key : keys_) key = -1;
    }

    bool IsMark(CodePoint c) {
        // ASCII holds no non-spacing mark.
        if (c < 0x80) return false;
        const auto slot = static_cast<uint32_t>(c ^ (c >> 8)) % kSlots;
        if (keys_[slot] != c) {
            keys_[slot] = c;
            marks_[slot] = ovix_->IsNonSpacing(ovix_, c) != 0;
        }
        return marks_[slot];
    }

    // True when no code point that a two or three byte character of this lead byte
    // (0xC2 to 0xDF, 0xE1 to 0xEF) can decode to is a mark.
    bool HoldsNoMark(uint8_t lead) {
        const uint32_t n = lead - 0xC0u;
        if (((leads_.asked >> n) & 1) == 0) Learn(lead, lead);
        return ((leads_.markFree >> n) & 1) != 0;
    }

    const LeadMarks& Leads() const { return leads_; }

    // Asks about the lead bytes from `first` to `last` (0xC0 to 0xEF) not asked about
    // yet, once each; true when there was one. The marks of a two byte lead byte are
    // kept one by one.
    bool Learn(uint8_t first, uint8_t last) {
        bool learned = false;
        for (uint32_t lead = first; lead <= last; ++lead) {
            const uint32_t n = lead - 0xC0u;
            if (((leads_.asked >> n) & 1) != 0) continue;
            leads_.asked |= uint64_t{1} << n;
            learned = true;
            bool markFree = false;
            if (lead >= 0xC2 && lead <= 0xDF) {
                const CodePoint base = static_cast<CodePoint>(lead & 0x1F) << 6;
                for (uint32_t t = 0; t < 64; ++t) {
                    if (ovix_->IsNonSpacing(ovix_, base + static_cast<CodePoint>(t)) != 0)
                        leads_.pairs[n] |= uint64_t{1} << t;
                }
                markFree = leads_.pairs[n] == 0;
            } else if (lead >= 0xE1 && lead <= 0xEF) {
                const CodePoint base = static_cast<CodePoint>(lead & 0x0F) << 12;
                markFree = true;
                for (CodePoint c = base; c < base + (1 << 12) && markFree; ++c) {
                    markFree = ovix_->IsNonSpacing(ovix_, c) == 0;
                }
            } else if (n < 32) {
                leads_.pairs[n] = ~uint64_t{0};  // read as ASCII: never taken in blocks
            }
            if (markFree) leads_.markFree |= uint64_t{1} << n;
        }
        return learned;
    }

private:
    static constexpr uint32_t kSlots = 256;
    struct OvixIFace* ovix_;
    CodePoint keys_[kSlots];
    bool marks_[kSlots] = {};
    LeadMarks leads_;
};

// A two or three byte character at p whose lead byte reads as no ASCII, with all its
// trail bytes and none behind them: its length, else 0.
uint32_t WholeWideCharacter(const uint8_t* p) {
    const uint8_t lead = *p;
    if (lead >= 0xC2 && lead < 0xE0) {
        return IsTrail(p[1]) && !IsTrail(p[2]) ? 2 : 0;
    }
    if (lead >= 0xE1 && lead < 0xF0) {
        return IsTrail(p[1]) && IsTrail(p[2]) && !IsTrail(p[3]) ? 3 : 0;
    }
    return 0;
}

// Whether the character before p counts as a mark, read through the library. Before the
// first character there stands, in effect, a line end.
bool MarkBefore(struct OvixIFace* ovix, const uint8_t* text, const uint8_t* p) {
    if (p <= text) return false;
    auto* before = reinterpret_cast<const uint8_t*>(ovix->UTF8MoveChars(ovix, Chars(p), -1));
    if (before < text) return false;
    return ovix->IsNonSpacing(
               ovix, ovix->UTF8GetCodePoint(ovix, Chars(before), Chars(before + 4), nullptr)) != 0;
}

}  // namespace

uint32_t AverageLineLength(struct OvixIFace* ovix, const uint8_t* text, uint32_t n,
                           uint32_t tabWidth, uint32_t minLineLength) {
    MarkLookup marks(ovix);
    const uint8_t* p = text;
    const uint8_t* end = text + n;
    // Where the last whole character (or line feed) ended, and whether it is a mark; a
    // step read through the library always moves past it.
    const uint8_t* known = text;
    bool knownIsMark = false;
    // Blocks are skimmed from where two bytes of the text lie behind, and again past a
    // block that needed a closer look.
    const uint8_t* skimFrom = text + 2;
    uint32_t average = 0;
    while (p < end) {
        uint32_t width = 0;
        while (p < end && *p != '\n') {
            if (p == known && !knownIsMark && p >= skimFrom) {
                const uint8_t* from = p;
                for (bool again = true; again;) {
                    const MeasuredBlocks blocks = SkimMeasuredBlocks(p, end, marks.Leads());
                    p += blocks.bytes;
                    width += blocks.characters;
                    again = blocks.firstLead != 0 && marks.Learn(blocks.firstLead, blocks.lastLead);
                }
                // The last character goes to the closer look, which also sees what
                // follows it.
                if (p > from && p[-1] >= 0x80) {
                    do {
                        --p;
                    } while (IsTrail(*p));
                    --width;
                }
                known = p;
                skimFrom = p + 16;
                if (p >= end || *p == '\n') break;
            }
            if (*p < 0x80 && *p != '\t' && p == known && !knownIsMark) {
                const size_t run = PlainAsciiRun(p, end);
                width += static_cast<uint32_t>(run);
                p += run;
                known = p;
                continue;
            }
            // Letters of a script without marks: no code point is needed.
            const uint32_t wide = WholeWideCharacter(p);
            if (wide != 0 && marks.HoldsNoMark(*p)) {
                if (!(p == known ? knownIsMark : MarkBefore(ovix, text, p))) ++width;
                knownIsMark = false;
                p += wide;
                known = p;
                continue;
            }
            CodePoint c = 0;
            const uint32_t length = WholeCharacter(p, &c);
            if (length != 0) {
                if (c == '\t') {
                    width = NextTabStop(width, tabWidth);
                } else if (!(p == known ? knownIsMark : MarkBefore(ovix, text, p))) {
                    ++width;
                }
                knownIsMark = marks.IsMark(c);
                p += length;
                known = p;
                continue;
            }
            // A damaged sequence or a stray trail byte: the library's own reading.
            c = ovix->UTF8GetCodePoint(ovix, Chars(p), Chars(p + 4), nullptr);
            if (c == '\t') {
                width = NextTabStop(width, tabWidth);
            } else if (!MarkBefore(ovix, text, p)) {
                ++width;
            }
            p = reinterpret_cast<const uint8_t*>(ovix->UTF8NextChar(ovix, Chars(p)));
        }
        ++p;  // the line feed, or past the end
        known = p;
        knownIsMark = false;
        if (width > minLineLength) average = average / 2 + width / 2;
    }
    return average == 0 ? kDefaultLineLength : average;
}
