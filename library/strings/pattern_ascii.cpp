// The wildcard matcher on bytes. Each part below is its namesake in pattern_plain.cpp
// with a byte for a character: an ASCII byte other than zero is one character, zero is
// the end of a text, and any other byte ends this matcher's work (GiveUp). Only ASCII is
// read, so case folding is the ASCII fold, and the letters and digits that keep a
// pattern from being satisfied at the end of the string are A-Z, a-z and 0-9.
#include "library/strings/pattern_ascii.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "library/kernels/compare.h"
#include "library/kernels/level.h"
#include "library/kernels/search.h"

namespace {

using Byte = uint8_t;

constexpr bool IsOutside(Byte b) {
    return b >= 0x80;
}

// What a byte is to a literal run.
enum RunByte : uint8_t {
    kRunChar,
    kRunEscape,  // the backslash: it and the character after it are one pair
    kRunEnd,     // the terminator, or a token that ends a run
    kRunOutside,
};

constexpr std::array<RunByte, 256> MakeRunBytes() {
    std::array<RunByte, 256> table{};
    for (size_t b = 0; b < 256; ++b) table[b] = b < 0x80 ? kRunChar : kRunOutside;
    for (const char* c = "*([~!|%#?])"; *c != 0; ++c) table[static_cast<Byte>(*c)] = kRunEnd;
    table[0] = kRunEnd;
    table['\\'] = kRunEscape;
    return table;
}
constexpr std::array<RunByte, 256> kRunBytes = MakeRunBytes();

// The bytes that end the members of a set (the terminator among them).
constexpr std::array<bool, 128> MakeSetEnds() {
    std::array<bool, 128> table{};
    for (const char* c = ",][|()~!*#?"; *c != 0; ++c) table[static_cast<Byte>(*c)] = true;
    table[0] = true;
    return table;
}
constexpr std::array<bool, 128> kSetEnds = MakeSetEnds();

// The bytes that stand for an element of their own where an element begins.
constexpr std::array<bool, 128> MakeTokens() {
    std::array<bool, 128> table{};
    for (const char* c = "!~#%|,()*?[]"; *c != 0; ++c) table[static_cast<Byte>(*c)] = true;
    return table;
}
constexpr std::array<bool, 128> kTokens = MakeTokens();

// The ASCII case fold as a table, one load per byte in either mode; bytes outside ASCII
// are never compared, but have entries so that any byte may index it.
constexpr std::array<Byte, 256> MakeFold(bool nocase) {
    std::array<Byte, 256> table{};
    for (size_t b = 0; b < 256; ++b) {
        auto byte = static_cast<Byte>(b);
        table[b] = nocase ? ovix::kernels::FoldAsciiLetter(byte) : byte;
    }
    return table;
}
constexpr std::array<Byte, 256> kFolded = MakeFold(true);
constexpr std::array<Byte, 256> kUnfolded = MakeFold(false);

constexpr bool IsLetterOrDigit(Byte b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

enum class Outcome { kMatched, kMismatched, kUndecided };

enum class Flow {
    kContinue,
    kStop,
    kFail,
    kGiveUp,  // a byte outside ASCII: the matcher by characters must answer
};

// A run compared with the string from one start in the search after * or #?.
enum class Found { kMatched, kMismatched, kStringEnded, kOutside };

// Every step is forced inline into Run: with no call taking the matcher's address, its
// state lives in registers through the whole pass rather than in memory between steps,
// which takes about a fifth off a pass over a short file name.
class ByteMatcher {
public:
    ByteMatcher(const char* string, const char* pattern, bool nocase)
        : string_(reinterpret_cast<const Byte*>(string)),
          pattern_(reinterpret_cast<const Byte*>(pattern)),
          fold_(nocase ? kFolded.data() : kUnfolded.data()) {}

    ovix::strings::AsciiPatternAnswer Run();

private:
    int Lower(Byte b) const { return fold_[b]; }

    // The byte at p, or false once it lies outside ASCII.
    bool Take(const Byte* p, Byte* out) {
        if (IsOutside(*p)) {
            outside_ = true;
            return false;
        }
        *out = *p;
        return true;
    }

    Flow Step();
    Flow AfterElement();
    bool MatchElement(Byte c, Byte after);
    bool MatchRepeat(Byte after);
    bool OpenRepeatedGroup(Byte opener);
    bool MatchRepeatedElement(Byte element);
    bool CloseGroup();
    void EndRepeatPass();
    bool Search(const Byte* run);
    bool MatchLiteralOrClass();
    bool MatchPlainRunOutsideGroups();
    bool MatchClass(int s, const Byte* stringAfter);
    bool MatchRange(Byte first, int s);
    bool MatchSet(int s);
    bool CountLiteralRun(const Byte* p, size_t* count, const Byte** end);
    Outcome MatchLiteralRun(size_t count, const Byte* end);
    bool FindLiteralRun();
    Found SearchedRunAt(const Byte* start, const Byte* end, const Byte** after);
    bool SkipAlternatives();
    bool RestNeedsMore(bool* more);

    void AdoptNextSense() {
        if (nextSense_ != kNoChange) {
            positive_ = nextSense_ == kToPositive;
            nextSense_ = kNoChange;
        }
    }
    void Negate() { nextSense_ = positive_ ? kToNegated : kToPositive; }
    void CountRepeatHit() {
        if (repeatDepth_ != 0 && static_cast<int64_t>(repeatDepth_) == parenDepth_ && matched_) {
            ++repeatHits_;
        }
    }

    const Byte* string_;
    const Byte* pattern_;
    const Byte* fold_;  // kFolded or kUnfolded
    bool outside_ = false;
    bool positive_ = true;
    enum NextSense : uint8_t { kNoChange, kToPositive, kToNegated } nextSense_ = kNoChange;
    bool matched_ = false;
    int32_t bracketDepth_ = 0;
    int32_t parenDepth_ = 0;
    uint32_t repeatDepth_ = 0;
    uint32_t repeatHits_ = 0;
    const Byte* repeatStart_ = nullptr;
};

[[gnu::always_inline]] inline bool ByteMatcher::CountLiteralRun(const Byte* p, size_t* count, const Byte** end) {
    size_t n = 0;
    for (;;) {
        RunByte kind = kRunBytes[*p];
        if (kind == kRunChar) {
            ++n;
            ++p;
            continue;
        }
        if (kind == kRunEnd) break;
        if (kind == kRunOutside) {
            outside_ = true;
            return false;
        }
        // A backslash counts, and so does the character after it unless the pattern ends.
        ++n;
        ++p;
        Byte escaped;
        if (!Take(p, &escaped)) return false;
        if (escaped == 0) break;
        ++n;
        ++p;
    }
    *count = n;
    *end = p;
    return true;
}

[[gnu::always_inline]] inline Outcome ByteMatcher::MatchLiteralRun(size_t count, const Byte* end) {
    if (count == 0 || *string_ == 0) return Outcome::kUndecided;
    const Byte* s = string_;
    const Byte* p = pattern_;
    auto remaining = static_cast<int64_t>(count);
    bool equal = true;
    // Where neither text holds a backslash or a byte outside ASCII, pairs are compared
    // without the questions below.
    while (remaining > 1 && kRunBytes[*p] == kRunChar && !IsOutside(*s) &&
           Lower(*s) == Lower(*p)) {
        ++s;
        ++p;
        --remaining;
        // Both are not zero: the run's count and the comparison say so.
    }
    for (;;) {
        Byte sc;
        Byte pc;
        if (!Take(s, &sc) || !Take(p, &pc)) return Outcome::kUndecided;
        const Byte* pNext = p + 1;
        if (pc == '\\') {
            --remaining;
            if (!Take(p + 1, &pc)) return Outcome::kUndecided;
            if (pc == 0) {
                // The end of the pattern equals no character.
                equal = false;
                break;
            }
            pNext = p + 2;
        }
        if (Lower(sc) != Lower(pc)) {
            equal = false;
            break;
        }
        --remaining;
        ++s;
        p = pNext;
        if (*s == 0 || *p == 0 || remaining <= 0) break;
    }
    pattern_ = end;
    if (!equal || remaining != 0) return Outcome::kMismatched;
    string_ = s;
    return Outcome::kMatched;
}

[[gnu::always_inline]] inline bool ByteMatcher::FindLiteralRun() {
    size_t count;
    const Byte* end;
    if (!CountLiteralRun(pattern_, &count, &end) || count == 0) return false;
    // The run's first character; a backslash that ends the pattern stands for the end,
    // which no string byte equals.
    int wanted = *pattern_ == '\\' ? (pattern_[1] == 0 ? -1 : Lower(pattern_[1]))
                                   : Lower(*pattern_);
    // The bytes that fold to the first character: zero when nothing does, as zero ends
    // the search anyway.
    Byte first = wanted < 0 ? 0 : static_cast<Byte>(wanted);
    Byte other = first;
    if (fold_ == kFolded.data() && first >= 'a' && first <= 'z') other = first - ('a' - 'A');
    const auto find = ovix::kernels::KernelsFor<ovix::kernels::SearchKernels>(
                          ovix::kernels::ActiveKernelLevel())
                          .findAsciiByte;
    for (const Byte* start = string_;; ++start) {
        start = find(start, first, other);
        Byte b = *start;
        if (IsOutside(b)) {
            outside_ = true;
            return false;
        }
        if (b == 0) break;
        const Byte* after;
        switch (SearchedRunAt(start, end, &after)) {
            case Found::kMatched:
                string_ = after;
                pattern_ = end;
                return true;
            case Found::kStringEnded:
                pattern_ = end;
                return false;
            case Found::kOutside:
                return false;
            case Found::kMismatched:
                break;
        }
    }
    pattern_ = end;
    return false;
}

[[gnu::always_inline]] inline Found ByteMatcher::SearchedRunAt(const Byte* start, const Byte* end, const Byte** after) {
    const Byte* s = start;
    for (const Byte* p = pattern_; p != end;) {
        Byte sc = *s;
        if (sc == 0) return Found::kStringEnded;
        if (IsOutside(sc)) {
            outside_ = true;
            return Found::kOutside;
        }
        // The run was counted, so it is ASCII throughout.
        Byte pc = *p;
        const Byte* pNext = p + 1;
        if (pc == '\\') {
            pc = p[1];
            if (pc == 0) return Found::kMismatched;
            pNext = p + 2;
        }
        if (Lower(sc) != Lower(pc)) return Found::kMismatched;
        ++s;
        p = pNext;
    }
    *after = s;
    return Found::kMatched;
}

[[gnu::always_inline]] inline bool ByteMatcher::SkipAlternatives() {
    const Byte* p = pattern_;
    int64_t parens = 0;
    int64_t brackets = 0;
    for (;;) {
        Byte c;
        if (!Take(p, &c)) return false;
        if (c == 0 || c == '!') break;
        if (c == ')' && parens == 0) break;
        if (c == ']' && brackets == 0) break;
        switch (c) {
            case '\\':
                if (!Take(p + 1, &c)) return false;
                // A backslash before the terminator stops on it.
                if (c != 0) ++p;
                break;
            case '(':
                ++parens;
                ++parenDepth_;
                break;
            case ')':
                --parens;
                --parenDepth_;
                break;
            case '[':
                ++brackets;
                ++bracketDepth_;
                break;
            case ']':
                --brackets;
                --bracketDepth_;
                break;
            default:
                break;
        }
        ++p;
    }
    pattern_ = p;
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::RestNeedsMore(bool* more) {
    for (const Byte* p = pattern_;; ++p) {
        Byte c;
        if (!Take(p, &c)) return false;
        if (c == 0) break;
        if (IsLetterOrDigit(c)) {
            *more = true;
            return true;
        }
        switch (c) {
            case '[':
                ++bracketDepth_;
                break;
            case '(':
                ++parenDepth_;
                break;
            case ']':
                --bracketDepth_;
                break;
            case ')':
                if (--parenDepth_ < 0) {
                    *more = true;
                    return true;
                }
                break;
            default:
                break;
        }
    }
    *more = parenDepth_ != 0 || bracketDepth_ != 0;
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::MatchRepeatedElement(Byte element) {
    size_t count = 1;
    const Byte* end = pattern_ + 1;
    if (element == '\\') {
        Byte escaped;
        if (!Take(pattern_ + 1, &escaped)) return false;
        if (escaped != 0) {
            count = 2;
            end = pattern_ + 2;
        }
    }
    const Byte* at = pattern_;
    Outcome outcome;
    do {
        pattern_ = at;
        outcome = MatchLiteralRun(count, end);
    } while (outcome == Outcome::kMatched && positive_);
    if (outside_) return false;
    if (outcome == Outcome::kUndecided) {
        if (*string_ != 0) return false;
        pattern_ = end;
        outcome = Outcome::kMismatched;
    }
    matched_ = outcome == Outcome::kMatched;
    CountRepeatHit();
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::MatchClass(int s, const Byte* stringAfter) {
    Byte first;
    Byte next;
    if (!Take(pattern_, &first) || !Take(pattern_ + 1, &next)) return false;
    bool decided = next == '-' ? MatchRange(first, s) : MatchSet(s);
    if (outside_) return false;
    if (decided && matched_) string_ = stringAfter;
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::MatchRange(Byte first, int s) {
    Byte last;
    if (!Take(pattern_ + 2, &last)) return false;
    if (last == 0) {
        pattern_ += 2;
        return false;
    }
    pattern_ += 3;
    int low = Lower(first);
    int high = Lower(last);
    if (low > high) std::swap(low, high);
    matched_ = low <= s && s <= high;
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::MatchSet(int s) {
    bool found = false;
    const Byte* p = pattern_;
    for (;;) {
        Byte c;
        if (!Take(p, &c)) return false;
        if (kSetEnds[c]) break;
        const Byte* next = p + 1;
        if (c == '\\') {
            if (!Take(p + 1, &c)) return false;
            // A backslash before the terminator is no member.
            if (c == 0) {
                p = next;
                continue;
            }
            next = p + 2;
        }
        if (!found && Lower(c) == s) found = true;
        p = next;
    }
    pattern_ = p;
    matched_ = found;
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::MatchRepeat(Byte after) {
    if (after == '?') return Search(pattern_ + 2);
    ++pattern_;
    if (after == '(' || after == '~' || after == '!') {
        if (!OpenRepeatedGroup(after)) return false;
    } else if (after != 0) {
        if (!MatchRepeatedElement(after)) return false;
    }
    if (positive_) matched_ = true;
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::OpenRepeatedGroup(Byte opener) {
    const Byte* open = pattern_;
    if (opener != '(') {
        Negate();
        ++open;
        Byte b;
        if (!Take(open, &b) || b != '(') return false;
    }
    ++parenDepth_;
    repeatDepth_ = static_cast<uint32_t>(parenDepth_);
    pattern_ = open + 1;
    repeatStart_ = pattern_;
    repeatHits_ = 0;
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::CloseGroup() {
    ++pattern_;
    if (--parenDepth_ < 0) return false;
    if (repeatDepth_ != 0 && static_cast<int64_t>(repeatDepth_) > parenDepth_) EndRepeatPass();
    if (parenDepth_ == 0) nextSense_ = kToPositive;
    return true;
}

[[gnu::always_inline]] inline void ByteMatcher::EndRepeatPass() {
    if (repeatHits_ != 0) {
        pattern_ = repeatStart_;
        ++parenDepth_;
    } else {
        repeatDepth_ = 0;
    }
    repeatHits_ = 0;
}

[[gnu::always_inline]] inline bool ByteMatcher::Search(const Byte* run) {
    pattern_ = run;
    matched_ = FindLiteralRun();
    CountRepeatHit();
    return !outside_;
}

// A literal run outside all groups and negations decides the whole match where it
// differs from the string: the match fails there, however the rest of the run reads.
// So the run is compared as it is read, without counting it first. False when the run
// holds a backslash, which the counted comparison takes, with nothing changed.
[[gnu::always_inline]] inline bool ByteMatcher::MatchPlainRunOutsideGroups() {
    const Byte* s = string_;
    const Byte* p = pattern_;
    RunByte kind;
    while ((kind = kRunBytes[*p]) == kRunChar) {
        if (IsOutside(*s)) {
            outside_ = true;
            return true;
        }
        // The end of the string differs from every character of a run.
        if (Lower(*s) != Lower(*p)) {
            // The run's character where it differs is ASCII: what follows the element
            // is no |, and the unmatched element ends the match.
            pattern_ = p;
            matched_ = false;
            return true;
        }
        ++s;
        ++p;
    }
    if (kind == kRunEscape) return false;
    if (kind == kRunOutside) {
        outside_ = true;
        return true;
    }
    string_ = s;
    pattern_ = p;
    matched_ = true;
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::MatchLiteralOrClass() {
    if (bracketDepth_ != 0) {
        if (!MatchClass(Lower(*string_), string_ + 1)) return false;
    } else if (parenDepth_ == 0 && positive_ && MatchPlainRunOutsideGroups()) {
        return !outside_;
    } else {
        size_t count;
        const Byte* end;
        if (!CountLiteralRun(pattern_, &count, &end)) return false;
        Outcome outcome = MatchLiteralRun(count, end);
        if (outcome == Outcome::kUndecided) return false;
        matched_ = outcome == Outcome::kMatched;
    }
    CountRepeatHit();
    return true;
}

[[gnu::always_inline]] inline bool ByteMatcher::MatchElement(Byte c, Byte after) {
    // Most elements are literal runs: one test rather than a jump through the table.
    if (!kTokens[c]) return MatchLiteralOrClass();
    switch (c) {
        case '!':
        case '~':
            Negate();
            ++pattern_;
            return true;
        case '#':
            return MatchRepeat(after);
        case '%':
        case '|':
        case ',':
            ++pattern_;
            return true;
        case '(':
            ++parenDepth_;
            ++pattern_;
            return true;
        case ')':
            return CloseGroup();
        case '*':
            return Search(pattern_ + 1);
        case '?':
            ++string_;
            ++pattern_;
            // The ? that follow take a character each as their own steps would, while the
            // string lasts and stays ASCII. A byte outside ASCII after the last of them
            // gives up in AfterElement, as it would have in that ?'s own step.
            while (*pattern_ == '?' && *string_ != 0 && !IsOutside(*string_)) {
                ++string_;
                ++pattern_;
            }
            return true;
        case '[':
            ++bracketDepth_;
            ++pattern_;
            return true;
        case ']':
            --bracketDepth_;
            ++pattern_;
            return true;
        default:
            return MatchLiteralOrClass();
    }
}

[[gnu::always_inline]] inline Flow ByteMatcher::AfterElement() {
    Byte following;
    if (!Take(pattern_, &following)) return Flow::kGiveUp;
    if (parenDepth_ != 0 || matched_) {
        if (following == '|' && positive_ && matched_ && !SkipAlternatives()) {
            return Flow::kGiveUp;
        }
        if (!positive_ && matched_) return Flow::kStop;
    } else if (matched_ != positive_) {
        return Flow::kStop;
    }
    return *pattern_ == 0 ? Flow::kStop : Flow::kContinue;
}

[[gnu::always_inline]] inline Flow ByteMatcher::Step() {
    AdoptNextSense();
    if (*string_ == 0) {
        bool more;
        if (!RestNeedsMore(&more)) return Flow::kGiveUp;
        matched_ = !more && positive_;
        return Flow::kStop;
    }
    if (IsOutside(*string_)) return Flow::kGiveUp;
    matched_ = positive_;
    Byte c;
    Byte after;
    if (!Take(pattern_, &c)) return Flow::kGiveUp;
    if (c == 0) return Flow::kStop;
    if (!Take(pattern_ + 1, &after)) return Flow::kGiveUp;
    if (!MatchElement(c, after)) return outside_ ? Flow::kGiveUp : Flow::kFail;
    if (outside_) return Flow::kGiveUp;
    return AfterElement();
}

[[gnu::always_inline]] inline ovix::strings::AsciiPatternAnswer ByteMatcher::Run() {
    if (*pattern_ == 0) return {true, const_cast<char*>(reinterpret_cast<const char*>(string_))};
    Flow flow;
    do {
        flow = Step();
    } while (flow == Flow::kContinue);
    if (flow == Flow::kGiveUp) return {false, nullptr};
    if (flow == Flow::kFail || matched_ != positive_ || bracketDepth_ != 0 || parenDepth_ != 0) {
        return {true, nullptr};
    }
    return {true, const_cast<char*>(reinterpret_cast<const char*>(string_))};
}

// Most patterns begin with a literal run or a range, and most strings that a pattern is
// tried on fail it at their first character. Then the first element decides the match,
// whatever the pattern holds after it: a run is compared outside groups and negations
// (MatchPlainRunOutsideGroups), and its first pair already fails it; a range such as
// [a-m] that the first character lies outside fails it too (MatchRange), and the
// matcher by characters, which may take over at a byte after it, answers the same.
bool FirstElementFails(const Byte* string, const Byte* pattern, bool nocase) {
    Byte s = *string;
    if (s == 0 || IsOutside(s)) return false;
    const Byte* fold = nocase ? kFolded.data() : kUnfolded.data();
    Byte first = *pattern;
    if (first == '[') {
        Byte low = pattern[1];
        if (low == 0 || IsOutside(low) || kTokens[low] || pattern[2] != '-') return false;
        Byte high = pattern[3];
        if (high == 0 || IsOutside(high)) return false;
        Byte foldedLow = fold[low];
        Byte foldedHigh = fold[high];
        if (foldedLow > foldedHigh) std::swap(foldedLow, foldedHigh);
        return fold[s] < foldedLow || fold[s] > foldedHigh;
    }
    if (kRunBytes[first] != kRunChar || first == ',') return false;
    return fold[s] != fold[first];
}

// The whole pass, out of line so that the common answer of FirstElementFails comes
// without its set-up; the matcher is a local here, so that its state can stay in
// registers.
[[gnu::noinline]] ovix::strings::AsciiPatternAnswer Pass(const char* string, const char* pattern,
                                                        bool nocase) {
    ByteMatcher matcher(string, pattern, nocase);
    return matcher.Run();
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
