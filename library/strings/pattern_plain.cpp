// Wildcard matching of UTF-8 text: one left-to-right pass over the pattern that
// consumes the string as it goes, without backtracking, recursion or allocation. This is
// the matcher for any text; pattern_ascii.cpp answers most ASCII cases faster and hands
// the rest here.
#include "library/strings/pattern_plain.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/kernels/compare.h"
#include "library/strings/walk.h"

/*
** The pattern language. Both texts are read as code points; the pattern describes
** how the string begins, and a match answers where the matched text ends.
**
**   ?           one character
**   * or #?     any text, up to the leftmost place where the literal run that follows
**               occurs; with no literal run after it, it never matches
**   #x          zero or more x, where x is one character or one pair \x
**   #(...)      zero or more passes over the group; #~(...) and #!(...) negate it
**   (a|b|...)   alternatives, each tried where the one before left the string; the
**               first that matches wins, and a group where none matches is passed
**   |           separates alternatives; outside a group it ends the pattern once
**               what came before has matched
**   ~ or !      negation: the elements that follow must fail and consume nothing, up to
**               the ) that closes the outermost group it covers, or to the end
**   % and ,     the empty text
**   [...]       character classes, each matching one string character in turn:
**                 x-y    a range, in either order
**                 xyz    a set, ended by one of , ] [ | ( ) ~ ! * # ?
**               so [a,b] matches "ab", and [a-cx] one of a to c followed by x
**   \x          x itself
**   anything    a literal run, up to one of * ( [ ~ ! | % # ? ] ) that is not escaped
**
** When the string ends, the rest of the pattern is satisfied unless it holds a letter
** or a digit or leaves a bracket or parenthesis open. Without case, sets and ranges
** compare lowercase, literal runs and #x uppercase, and the search after * and #?
** lowercase.
**
** Decided here:
**  - Inside brackets \x is the character x as a set member: [a\]] is the set of a and ],
**    and \] does not end the set. A range takes its ends as they stand, a backslash
**    included: [\-x] is the range from \ to x, and [A-\] the range from A to \, closed
**    by the ].
**  - #\x repeats x; a # followed by a backslash that ends the pattern repeats nothing.
**  - A malformed sequence in the rest of the pattern that is scanned when the string
**    has ended stops that scan, and the match fails like at any malformed sequence the
**    matcher meets.
**  - A string or pattern that begins on a trail byte is malformed: once the matcher
**    reads there, the match gives null. This is a deliberate departure from decoding
**    such a position as UTF8GetCodePoint does: the matcher does not resynchronise
**    backwards at the start of a text, since the bytes before a string are not the
**    matcher's to read, and a string that begins inside a character is malformed.
**    Inside the text a position on a trail byte follows a single byte, where
**    resynchronisation fails or gives back a character that does not advance, so it is
**    malformed there too.
**  - A step that does not advance the string or the pattern is a malformed sequence.
**  - A null string or pattern never matches.
*/

namespace {

// The terminator's value: unequal to every decoded character.
constexpr CodePoint kEnd = -1;

struct Char {
    CodePoint value;
    const char* next;  // at the terminator, the terminator itself
};

enum class Side { kString, kPattern };

// False for a malformed sequence.
bool Read(const char* p, Side side, Char* out) {
    // ASCII, and a whole character that no stray trail byte follows, step to the next
    // byte on either side without a search for where they end.
    const auto* bytes = reinterpret_cast<const uint8_t*>(p);
    if (ovix::utf8::IsSingle(*bytes) && *bytes != 0) {
        *out = {*bytes, p + 1};
        return true;
    }
    CodePoint whole;
    const uint8_t* after;
    if (ovix::strings::ReadWholeChar(bytes, nullptr, &whole, &after) &&
        !ovix::utf8::IsTrail(*after)) {
        *out = {whole, ovix::utf8::Text(after)};
        return true;
    }
    if (*p == 0) {
        *out = {kEnd, p};
        return true;
    }
    if (ovix::utf8::IsTrail(static_cast<uint8_t>(*p))) return false;
    CodePoint value = UTF8GetCodePoint(p, p + 4, nullptr);
    if (value < 0) return false;
    const char* next = side == Side::kString ? ovix::strings::Advanced(p, UTF8NextChar(p))
                                             : ovix::strings::MoveForward(p);
    if (next == nullptr) return false;
    *out = {value, next};
    return true;
}

// A set of ASCII characters as bits, so that a test is one look.
struct AsciiSet {
    uint64_t bits[2];
};

constexpr AsciiSet MakeSet(const char* members) {
    AsciiSet set{{0, 0}};
    for (; *members != 0; ++members) {
        auto c = static_cast<unsigned>(*members);
        set.bits[c >> 6] |= uint64_t{1} << (c & 63);
    }
    return set;
}

bool IsOneOf(CodePoint c, const AsciiSet& set) {
    if (c < 0 || c >= 0x80) return false;
    auto u = static_cast<unsigned>(c);
    return (set.bits[u >> 6] >> (u & 63) & 1) != 0;
}

// Literal runs shorter than this are compared by a loop here rather than by the kernel.
constexpr size_t kShortRun = 16;

constexpr AsciiSet kRunTerminators = MakeSet("*([~!|%#?])");
constexpr AsciiSet kSetTerminators = MakeSet(",][|()~!*#?");

struct LiteralRun {
    size_t count;  // a pair \x counts two
    const char* end;
};

// A literal run compared with the string.
enum class Outcome {
    kMatched,
    kMismatched,
    // Nothing was compared to the end: the string had ended, or (in a search) ended
    // before the run did, or a text is malformed, which broken_ then says.
    kUndecided,
};

// What the elements being read must do: match, or after ~ or ! fail.
enum class Sense { kPositive, kNegated };

// What the main loop does after one element.
enum class Flow {
    kContinue,  // on to the next element
    kStop,      // the state left behind decides the match
    kFail,      // no match, whatever the state says
};

class Matcher {
public:
    Matcher(const char* string, const char* pattern, uint32_t nocase)
        : string_(string),
          pattern_(pattern),
          nocase_(nocase != 0),
          level_(ovix::kernels::ActiveKernelLevel()) {}

    char* Run();

private:
    CodePoint Lower(CodePoint c) const {
        if (!nocase_ || c < 0) return c;
        if (c < 0x80) return ovix::kernels::FoldAsciiLetter(static_cast<uint8_t>(c));
        return CharToLower(c);
    }
    CodePoint Upper(CodePoint c) const {
        if (!nocase_ || c < 0) return c;
        if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
        return CharToUpper(c);
    }

    bool ReadString(const char* p, Char* out) {
        if (!Read(p, Side::kString, out)) broken_ = true;
        return !broken_;
    }
    bool ReadPattern(const char* p, Char* out) {
        if (!Read(p, Side::kPattern, out)) broken_ = true;
        return !broken_;
    }
    // A pair \x reads as x; a backslash before the terminator as kEnd.
    bool ReadEscaped(const char* p, Char* out) {
        if (!ReadPattern(p, out)) return false;
        return out->value != '\\' || ReadPattern(out->next, out);
    }

    // A run of ASCII without a backslash: each byte is one character.
    bool IsPlainAscii(const uint8_t* p, const LiteralRun& run) const {
        if (static_cast<size_t>(run.end - reinterpret_cast<const char*>(p)) != run.count) {
            return false;
        }
        for (size_t i = 0; i < run.count; ++i) {
            if (p[i] == '\\' || !ovix::utf8::IsSingle(p[i])) return false;
        }
        return true;
    }
    // Leading bytes of s that are ASCII, not zero, and equal to the run's (without case
    // when asked); the kernel takes long runs.
    size_t SameAsciiCount(const uint8_t* s, const uint8_t* run, size_t count) const {
        if (count >= kShortRun)
            return ovix::kernels::SameAsciiPrefix(level_, s, run, count, nocase_);
        size_t same = 0;
        while (same < count && s[same] != 0 && ovix::utf8::IsSingle(s[same]) &&
               Lower(s[same]) == Lower(run[same])) {
            ++same;
        }
        return same;
    }

    bool Positive() const { return sense_ == Sense::kPositive; }
    // Whether the last element came out as the sense asks.
    bool AsAsked() const { return matched_ == Positive(); }

    Flow Step();
    void AdoptNextSense();
    bool MatchElement(const Char& s, const Char& c, const Char& after);
    Flow AfterElement();

    bool MatchRepeat(const Char& hash, const Char& after);
    bool OpenRepeatedGroup(const Char& opener);
    bool MatchRepeatedElement(const Char& element);
    bool CloseGroup(const Char& close);
    void EndRepeatPass();
    void Search(const char* run);
    bool MatchLiteralOrClass(const Char& s);
    void MatchClass(CodePoint s, const char* stringAfter);
    bool MatchRange(const Char& first, const Char& hyphen, CodePoint s);
    bool MatchSet(CodePoint s);

    bool CountLiteralRun(const char* p, LiteralRun* run);
    Outcome MatchLiteralRun(const LiteralRun& run);
    bool FindLiteralRun();
    Outcome SearchedRunAt(const char* start, const LiteralRun& run, const char** end);
    void SkipAlternatives();
    bool RestNeedsMore();
    // An element that matched at the repeated group's own depth: the group gets another
    // pass at its ).
    void CountRepeatHit() {
        if (repeatDepth_ != 0 && static_cast<int64_t>(repeatDepth_) == parenDepth_ && matched_) {
            ++repeatHits_;
        }
    }
    void Negate() { nextSense_ = Positive() ? Sense::kNegated : Sense::kPositive; }

    const char* string_;
    const char* pattern_;
    const bool nocase_;
    const ovix::kernels::KernelLevel level_;
    bool broken_ = false;
    Sense sense_ = Sense::kPositive;
    // The sense from the next element on, when the element just read changes it.
    std::optional<Sense> nextSense_;
    // Whether the last element matched, before its sense is applied.
    bool matched_ = false;
    int32_t bracketDepth_ = 0;
    int32_t parenDepth_ = 0;
    uint32_t repeatDepth_ = 0;
    uint32_t repeatHits_ = 0;
    const char* repeatStart_ = nullptr;
};

bool Matcher::CountLiteralRun(const char* p, LiteralRun* run) {
    size_t count = 0;
    for (;;) {
        // ASCII other than a terminator or a backslash is one character of the run.
        auto byte = static_cast<uint8_t>(*p);
        if (byte != 0 && byte != '\\' && ovix::utf8::IsSingle(byte) &&
            !IsOneOf(byte, kRunTerminators)) {
            ++count;
            ++p;
            continue;
        }
        Char c;
        if (!ReadPattern(p, &c)) return false;
        if (c.value == kEnd || IsOneOf(c.value, kRunTerminators)) break;
        ++count;
        p = c.next;
        if (c.value == '\\') {
            if (!ReadPattern(p, &c)) return false;
            if (c.value == kEnd) break;
            ++count;
            p = c.next;
        }
    }
    run->count = count;
    run->end = p;
    return true;
}

// Whether the run at the pattern position begins the string. Undecided also for an empty
// run. The pattern moves past the run once the string was read, whatever the outcome.
Outcome Matcher::MatchLiteralRun(const LiteralRun& run) {
    if (run.count == 0 || *string_ == 0) return Outcome::kUndecided;
    // A run of ASCII without a backslash, against ASCII: equal pairs at once. Where the
    // string then ends, or holds other ASCII, the run did not match; anything else the
    // loop below compares.
    const auto* runBytes = reinterpret_cast<const uint8_t*>(pattern_);
    if (IsPlainAscii(runBytes, run)) {
        const auto* s = reinterpret_cast<const uint8_t*>(string_);
        size_t same = SameAsciiCount(s, runBytes, run.count);
        if (same == run.count) {
            pattern_ = run.end;
            string_ += run.count;
            return Outcome::kMatched;
        }
        if (ovix::utf8::IsSingle(s[same])) {
            pattern_ = run.end;
            return Outcome::kMismatched;
        }
    }
    const char* s = string_;
    const char* p = pattern_;
    int64_t remaining = static_cast<int64_t>(run.count);
    bool equal = true;
    for (;;) {
        Char sc;
        Char pc;
        if (!ReadString(s, &sc) || !ReadPattern(p, &pc)) return Outcome::kUndecided;
        if (pc.value == '\\') {
            --remaining;
            if (!ReadPattern(pc.next, &pc)) return Outcome::kUndecided;
        }
        if (Upper(sc.value) != Upper(pc.value)) {
            equal = false;
            break;
        }
        --remaining;
        s = sc.next;
        p = pc.next;
        if (*s == 0 || *p == 0 || remaining <= 0) break;
    }
    pattern_ = run.end;
    if (!equal || remaining != 0) return Outcome::kMismatched;
    string_ = s;
    return Outcome::kMatched;
}

// Whether the run after * or #? occurs in the string, which then moves past its leftmost
// occurrence; false also for an empty run, which stays in the pattern.
bool Matcher::FindLiteralRun() {
    LiteralRun run;
    if (!CountLiteralRun(pattern_, &run) || run.count == 0) return false;
    // The run's first character as the comparison sees it: a start on an ASCII byte
    // that differs from it is a mismatch, and the next start is the next byte.
    Char first;
    if (!ReadEscaped(pattern_, &first)) return false;
    const CodePoint wanted = Lower(first.value);
    const auto* runBytes = reinterpret_cast<const uint8_t*>(pattern_);
    const bool plainRun = IsPlainAscii(runBytes, run);
    for (const char* start = string_;;) {
        auto byte = static_cast<uint8_t>(*start);
        if (byte != 0 && ovix::utf8::IsSingle(byte)) {
            if (Lower(byte) != wanted) {
                ++start;
                continue;
            }
            if (plainRun) {
                // ASCII against the run's ASCII, pair by pair as below: the string
                // ending first ends the search, other ASCII moves on to the next start.
                const auto* s = reinterpret_cast<const uint8_t*>(start);
                size_t same = SameAsciiCount(s, runBytes, run.count);
                if (same == run.count) {
                    string_ = start + run.count;
                    pattern_ = run.end;
                    return true;
                }
                if (s[same] == 0) {
                    pattern_ = run.end;
                    return false;
                }
                if (ovix::utf8::IsSingle(s[same])) {
                    ++start;
                    continue;
                }
            }
        }
        const char* end;
        switch (SearchedRunAt(start, run, &end)) {
            case Outcome::kMatched:
                string_ = end;
                pattern_ = run.end;
                return true;
            case Outcome::kUndecided:
                pattern_ = run.end;
                return false;
            case Outcome::kMismatched:
                break;
        }
        Char first;
        if (!ReadString(start, &first)) return false;
        start = first.next;
    }
}

// The run compared with the string from start, without case in lowercase; *end is where
// a match ends. Undecided when the string ends first: every later start is shorter still.
Outcome Matcher::SearchedRunAt(const char* start, const LiteralRun& run, const char** end) {
    const char* s = start;
    for (const char* p = pattern_; p != run.end;) {
        if (*s == 0) return Outcome::kUndecided;
        Char sc;
        Char pc;
        if (!ReadString(s, &sc) || !ReadEscaped(p, &pc)) return Outcome::kUndecided;
        if (Lower(sc.value) != Lower(pc.value)) return Outcome::kMismatched;
        s = sc.next;
        p = pc.next;
    }
    *end = s;
    return Outcome::kMatched;
}

// From the | after a matched alternative to the ) (or ]) that closes its group, or to a !.
void Matcher::SkipAlternatives() {
    const char* p = pattern_;
    int64_t parens = 0;
    int64_t brackets = 0;
    for (;;) {
        Char c;
        if (!ReadPattern(p, &c)) return;
        if (c.value == kEnd || c.value == '!') break;
        if (c.value == ')' && parens == 0) break;
        if (c.value == ']' && brackets == 0) break;
        switch (c.value) {
            case '\\':
                if (!ReadPattern(c.next, &c)) return;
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
        p = c.next;
    }
    pattern_ = p;
}

// At the end of the string: whether the rest of the pattern still wants characters.
// Backslashes are not looked at here. A ) without its ( ends the scan, so that it fails
// the match here as it does where the main loop reaches it.
bool Matcher::RestNeedsMore() {
    for (const char* p = pattern_;;) {
        Char c;
        if (!ReadPattern(p, &c)) return true;
        if (c.value == kEnd) break;
        if (IsLetter(c.value) || IsDigit(c.value)) return true;
        switch (c.value) {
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
                if (--parenDepth_ < 0) return true;
                break;
            default:
                break;
        }
        p = c.next;
    }
    return parenDepth_ != 0 || bracketDepth_ != 0;
}

// #x with the pattern at x. False when the match fails.
bool Matcher::MatchRepeatedElement(const Char& element) {
    LiteralRun run{1, element.next};
    if (element.value == '\\') {
        Char escaped;
        if (!ReadPattern(element.next, &escaped)) return false;
        if (escaped.value != kEnd) run = {2, escaped.next};
    }
    const char* at = pattern_;
    Outcome outcome;
    // Under negation one test of x, not a repetition.
    do {
        pattern_ = at;
        outcome = MatchLiteralRun(run);
    } while (outcome == Outcome::kMatched && Positive());
    if (broken_) return false;
    if (outcome == Outcome::kUndecided) {
        if (*string_ != 0) return false;
        pattern_ = run.end;
        outcome = Outcome::kMismatched;
    }
    matched_ = outcome == Outcome::kMatched;
    CountRepeatHit();
    return true;
}

// A range or set inside brackets, matched against the string character s.
void Matcher::MatchClass(CodePoint s, const char* stringAfter) {
    Char first;
    Char after;
    if (!ReadPattern(pattern_, &first) || !ReadPattern(first.next, &after)) return;
    bool decided = after.value == '-' ? MatchRange(first, after, s) : MatchSet(s);
    if (decided && matched_) string_ = stringAfter;
}

// first-last, in either order. False when there is no last end to compare with: the
// pattern ends after the hyphen, or is malformed there.
bool Matcher::MatchRange(const Char& first, const Char& hyphen, CodePoint s) {
    Char last;
    if (!ReadPattern(hyphen.next, &last)) return false;
    pattern_ = last.next;
    if (last.value == kEnd) return false;
    CodePoint low = Lower(first.value);
    CodePoint high = Lower(last.value);
    if (low > high) std::swap(low, high);
    matched_ = low <= s && s <= high;
    return true;
}

// The members up to a terminator, a pair \x being the member x. False for a malformed one.
bool Matcher::MatchSet(CodePoint s) {
    bool found = false;
    const char* p = pattern_;
    for (;;) {
        Char c;
        if (!ReadPattern(p, &c)) return false;
        if (c.value == kEnd || IsOneOf(c.value, kSetTerminators)) break;
        if (!ReadEscaped(p, &c)) return false;
        if (!found && c.value != kEnd && Lower(c.value) == s) found = true;
        p = c.next;
    }
    pattern_ = p;
    matched_ = found;
    return true;
}

// A ~ or ! and the ) that ends a negation change the sense of the elements after them,
// not of their own step.
void Matcher::AdoptNextSense() {
    if (nextSense_) {
        sense_ = *nextSense_;
        nextSense_.reset();
    }
}

// # followed by ?, a group, a negated group or one character.
bool Matcher::MatchRepeat(const Char& hash, const Char& after) {
    if (after.value == '?') {
        Search(after.next);
        return true;
    }
    pattern_ = hash.next;
    if (after.value == '(' || after.value == '~' || after.value == '!') {
        if (!OpenRepeatedGroup(after)) return false;
    } else if (after.value != kEnd) {
        if (!MatchRepeatedElement(after)) return false;
    }
    // Zero repetitions match too.
    if (Positive()) matched_ = true;
    return true;
}

// #( or #~( or #!( with the pattern at what follows the #. The group is passed again from
// its ) as long as a pass has hits; only one repeated group is tracked, so an inner one
// replaces the outer one.
bool Matcher::OpenRepeatedGroup(const Char& opener) {
    Char open = opener;
    if (opener.value != '(') {
        Negate();
        if (!ReadPattern(opener.next, &open) || open.value != '(') return false;
    }
    ++parenDepth_;
    repeatDepth_ = static_cast<uint32_t>(parenDepth_);
    pattern_ = open.next;
    repeatStart_ = pattern_;
    repeatHits_ = 0;
    return true;
}

bool Matcher::CloseGroup(const Char& close) {
    pattern_ = close.next;
    if (--parenDepth_ < 0) return false;
    if (repeatDepth_ != 0 && static_cast<int64_t>(repeatDepth_) > parenDepth_) EndRepeatPass();
    // A negation ends with the outermost group that it covers.
    if (parenDepth_ == 0) nextSense_ = Sense::kPositive;
    return true;
}

// At the ) of the repeated group: another pass after one with hits, else the repeat is
// over. A pass without hits would consume nothing, and its repetition would never end.
void Matcher::EndRepeatPass() {
    if (repeatHits_ != 0) {
        pattern_ = repeatStart_;
        ++parenDepth_;
    } else {
        repeatDepth_ = 0;
    }
    repeatHits_ = 0;
}

// * and #? with the pattern at the literal run after them.
void Matcher::Search(const char* run) {
    pattern_ = run;
    matched_ = FindLiteralRun();
    CountRepeatHit();
}

// Inside brackets a class against one string character; outside them a literal run.
bool Matcher::MatchLiteralOrClass(const Char& s) {
    if (bracketDepth_ != 0) {
        MatchClass(Lower(s.value), s.next);
    } else {
        LiteralRun run;
        if (!CountLiteralRun(pattern_, &run)) return false;
        Outcome outcome = MatchLiteralRun(run);
        if (outcome == Outcome::kUndecided) return false;
        matched_ = outcome == Outcome::kMatched;
    }
    CountRepeatHit();
    return true;
}

// The element c with the pattern character after it, against the string character s.
// False when the match fails.
bool Matcher::MatchElement(const Char& s, const Char& c, const Char& after) {
    switch (c.value) {
        case '!':
        case '~':
            Negate();
            pattern_ = c.next;
            return true;
        case '#':
            return MatchRepeat(c, after);
        case '%':
        case '|':
        case ',':
            pattern_ = c.next;
            return true;
        case '(':
            ++parenDepth_;
            pattern_ = c.next;
            return true;
        case ')':
            return CloseGroup(c);
        case '*':
            Search(c.next);
            return true;
        case '?':
            string_ = s.next;
            pattern_ = c.next;
            return true;
        case '[':
            ++bracketDepth_;
            pattern_ = c.next;
            return true;
        case ']':
            --bracketDepth_;
            pattern_ = c.next;
            return true;
        default:
            return MatchLiteralOrClass(s);
    }
}

// Inside a group an element that fails does not end the match: the alternative after it
// gets its turn, and a group where none matches is passed. Outside one it does.
Flow Matcher::AfterElement() {
    Char following;
    if (!ReadPattern(pattern_, &following)) return Flow::kFail;
    if (parenDepth_ != 0 || matched_) {
        if (following.value == '|' && Positive() && matched_) {
            SkipAlternatives();
            if (broken_) return Flow::kFail;
        }
        // A negated element matched.
        if (!Positive() && matched_) return Flow::kStop;
    } else if (!AsAsked()) {
        return Flow::kStop;
    }
    return *pattern_ == 0 ? Flow::kStop : Flow::kContinue;
}

// One element of the pattern against the string where it stands. An element starts out
// as the sense asks, so that one that consumes nothing (%, |, a group's parentheses)
// leaves the match going.
Flow Matcher::Step() {
    AdoptNextSense();
    if (*string_ == 0) {
        matched_ = !RestNeedsMore() && Positive();
        return Flow::kStop;
    }
    Char s;
    Char c;
    Char after;
    if (!ReadString(string_, &s)) return Flow::kFail;
    matched_ = Positive();
    if (!ReadPattern(pattern_, &c)) return Flow::kFail;
    if (c.value == kEnd) return Flow::kStop;
    if (!ReadPattern(c.next, &after)) return Flow::kFail;
    if (!MatchElement(s, c, after) || broken_) return Flow::kFail;
    return AfterElement();
}

char* Matcher::Run() {
    if (*pattern_ == 0) return const_cast<char*>(string_);
    Flow flow;
    do {
        flow = Step();
    } while (flow == Flow::kContinue);
    if (flow == Flow::kFail || broken_) return nullptr;
    if (!AsAsked() || bracketDepth_ != 0 || parenDepth_ != 0) return nullptr;
    return const_cast<char*>(string_);
}

}  // namespace

namespace ovix::strings {

char* MatchPatternByCharacters(const char* string, const char* pattern, uint32_t nocase) {
    if (string == nullptr || pattern == nullptr) return nullptr;
    return Matcher(string, pattern, nocase).Run();
}

}  // namespace ovix::strings
