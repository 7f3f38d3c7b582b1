// Wildcard matching: the grammar, written once over a reader that turns the bytes of
// both texts into characters. pattern_utf8.cpp reads UTF-8 and answers every string and
// pattern; pattern_bytes.cpp reads ASCII a byte at a time and refuses any other byte, so
// that its pass, which has no effects, can be left to the first one from the start.
#ifndef OVIX_STRINGS_PATTERN_GRAMMAR_H
#define OVIX_STRINGS_PATTERN_GRAMMAR_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "library/frame/ovix.h"
#include "library/kernels/compare.h"
#include "library/kernels/level.h"
#include "library/kernels/search.h"

/*
** The pattern language. Both texts are read as characters; the pattern describes how
** the string begins, and a match answers where the matched text ends.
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
**
** The reader. Every character the grammar takes is the reader's: ReadString and
** ReadPattern give its value and the position after it (the terminator reads as kEnd, a
** value no character has, with nothing after it), or refuse the read: a malformed
** sequence, or for the byte reader any byte outside ASCII (kAsciiOnly). A refusal ends
** the pass at once, and the pass answers nothing; the match by characters gives null for
** it. Lower, EqualInRun and IsLetterOrDigit are the reader's case folds and classes.
** Beside the reader's reads the grammar's fast paths look at bytes themselves, for ASCII
** only: an ASCII byte other than zero is the character it spells, one byte long, in
** either reader, and at any other byte a fast path leaves the work to the reader (or,
** for the byte reader, refuses it at once). So the two readers take the same steps
** while they read ASCII, and the byte reader's pass, wherever it is not refused,
** answers as the match by characters does.
*/

namespace ovix::strings::pattern {

using Byte = uint8_t;

struct Char {
    CodePoint value;
    const Byte* next;  // not to be taken after the terminator
};

constexpr bool IsAscii(Byte b) {
    return b < 0x80;
}

// What an ASCII byte is to a literal run; kRunOther is any byte outside ASCII, which
// the reader reads (an overlong form may spell a terminator or a backslash).
enum RunByte : uint8_t {
    kRunChar,
    kRunEscape,  // the backslash: it and the character after it are one pair
    kRunEnd,     // the terminator, or a token that ends a run
    kRunOther,
};

constexpr const char* kRunTerminators = "*([~!|%#?])";
constexpr const char* kSetTerminators = ",][|()~!*#?";
// The characters that stand for an element of their own where an element begins.
constexpr const char* kTokenChars = "!~#%|,()*?[]";

constexpr std::array<RunByte, 256> MakeRunBytes() {
    std::array<RunByte, 256> table{};
    for (size_t b = 0; b < 256; ++b) table[b] = b < 0x80 ? kRunChar : kRunOther;
    for (const char* c = kRunTerminators; *c != 0; ++c) table[static_cast<Byte>(*c)] = kRunEnd;
    table[0] = kRunEnd;
    table['\\'] = kRunEscape;
    return table;
}
inline constexpr std::array<RunByte, 256> kRunBytes = MakeRunBytes();

using AsciiSet = std::array<bool, 128>;

constexpr AsciiSet MakeSet(const char* members) {
    AsciiSet set{};
    for (; *members != 0; ++members) set[static_cast<Byte>(*members)] = true;
    return set;
}
inline constexpr AsciiSet kRunEnds = MakeSet(kRunTerminators);
inline constexpr AsciiSet kSetEnds = MakeSet(kSetTerminators);
inline constexpr AsciiSet kTokens = MakeSet(kTokenChars);

// Whether a character read (never the terminator) is an ASCII member of the set.
constexpr bool IsOneOf(CodePoint c, const AsciiSet& set) {
    return static_cast<uint32_t>(c) < 0x80 && set[static_cast<size_t>(c)];
}

// The ASCII case fold as a table, one load per byte in either mode; bytes outside ASCII
// have entries too, so that any byte may index it.
constexpr std::array<Byte, 256> MakeFold(bool nocase) {
    std::array<Byte, 256> table{};
    for (size_t b = 0; b < 256; ++b) {
        auto byte = static_cast<Byte>(b);
        table[b] = nocase ? ovix::kernels::FoldAsciiLetter(byte) : byte;
    }
    return table;
}
inline constexpr std::array<Byte, 256> kFolded = MakeFold(true);
inline constexpr std::array<Byte, 256> kUnfolded = MakeFold(false);

// What both readers hold: the ASCII fold of the case mode, for the grammar's own
// comparisons of ASCII bytes and for theirs.
class AsciiFolding {
public:
    explicit AsciiFolding(bool nocase) : fold_(nocase ? kFolded.data() : kUnfolded.data()) {}
    Byte AsciiLower(Byte b) const { return fold_[b]; }
    bool NoCase() const { return fold_ == kFolded.data(); }

protected:
    const Byte* fold_;
};

// Every step is forced inline into Run: with no call taking the matcher's address, its
// state lives in registers through the whole pass rather than in memory between steps,
// which takes about a fifth off a pass over a short file name.
#define OVIX_PATTERN_STEP [[gnu::always_inline]] inline

template <typename Reader>
class Matcher {
public:
    Matcher(const char* string, const char* pattern, const Reader& reader)
        : string_(reinterpret_cast<const Byte*>(string)),
          pattern_(reinterpret_cast<const Byte*>(pattern)),
          reader_(reader) {}

    // Where the matched text ends, or null: no match, or a read refused (Refused()).
    OVIX_PATTERN_STEP char* Run();
    bool Refused() const { return refused_; }

private:
    static constexpr CodePoint kEnd = Reader::kEnd;
    // Literal runs shorter than this are compared by a loop here rather than by the kernel.
    static constexpr size_t kShortRun = 16;

    struct LiteralRun {
        size_t count;  // a pair \x counts two
        const Byte* end;
        bool plain;  // ASCII without a backslash: each byte is one character
    };

    // A literal run compared with the string.
    enum class Outcome {
        kMatched,
        kMismatched,
        // Nothing was compared to the end: the string had ended, or (in a search) ended
        // before the run did, or a read was refused.
        kUndecided,
    };

    // What the main loop does after one element.
    enum class Flow {
        kContinue,  // on to the next element
        kStop,      // the state left behind decides the match
        kFail,      // no match, whatever the state says
    };

    OVIX_PATTERN_STEP bool ReadString(const Byte* p, Char* out) {
        if (reader_.ReadString(p, out)) return true;
        refused_ = true;
        return false;
    }
    OVIX_PATTERN_STEP bool ReadPattern(const Byte* p, Char* out) {
        if (reader_.ReadPattern(p, out)) return true;
        refused_ = true;
        return false;
    }
    // A pair \x reads as x; a backslash before the terminator as kEnd.
    OVIX_PATTERN_STEP bool ReadEscaped(const Byte* p, Char* out) {
        if (!ReadPattern(p, out)) return false;
        return out->value != '\\' || ReadPattern(out->next, out);
    }
    CodePoint Lower(CodePoint c) const { return reader_.Lower(c); }
    // Where a fast path meets a byte outside ASCII, which the byte reader would refuse.
    template <typename T>
    T Refuse(T answer) {
        refused_ = true;
        return answer;
    }

    // Leading bytes of s that are ASCII, not zero, and equal to the run's in the case
    // mode; the kernel takes long runs.
    OVIX_PATTERN_STEP size_t SameAsciiCount(const Byte* s, const Byte* run, size_t count) const {
        if (count >= kShortRun) {
            return ovix::kernels::SameAsciiPrefix(ovix::kernels::ActiveKernelLevel(), s, run, count,
                                                  reader_.NoCase());
        }
        size_t same = 0;
        while (same < count && s[same] != 0 && IsAscii(s[same]) &&
               reader_.AsciiLower(s[same]) == reader_.AsciiLower(run[same])) {
            ++same;
        }
        return same;
    }

    OVIX_PATTERN_STEP void AdoptNextSense() {
        if (nextSense_ != kNoChange) {
            positive_ = nextSense_ == kToPositive;
            nextSense_ = kNoChange;
        }
    }
    void Negate() { nextSense_ = positive_ ? kToNegated : kToPositive; }
    // An element that matched at the repeated group's own depth: the group gets another
    // pass at its ).
    void CountRepeatHit() {
        if (repeatDepth_ != 0 && static_cast<int64_t>(repeatDepth_) == parenDepth_ && matched_) {
            ++repeatHits_;
        }
    }

    OVIX_PATTERN_STEP Flow Step();
    OVIX_PATTERN_STEP bool MatchElement(const Char& c);
    OVIX_PATTERN_STEP Flow AfterElement();
    OVIX_PATTERN_STEP bool MatchRepeat(const Char& hash, const Char& after);
    OVIX_PATTERN_STEP bool OpenRepeatedGroup(const Char& opener);
    OVIX_PATTERN_STEP bool MatchRepeatedElement(const Char& element);
    OVIX_PATTERN_STEP bool CloseGroup(const Char& close);
    OVIX_PATTERN_STEP void EndRepeatPass();
    OVIX_PATTERN_STEP bool Search(const Byte* run);
    OVIX_PATTERN_STEP bool TakeQuestionMarks();
    OVIX_PATTERN_STEP bool MatchLiteralOrClass();
    OVIX_PATTERN_STEP bool MatchRunOutsideGroups();
    OVIX_PATTERN_STEP bool MatchClass(CodePoint s, const Byte* stringAfter);
    OVIX_PATTERN_STEP bool MatchRange(const Char& first, const Char& hyphen, CodePoint s);
    OVIX_PATTERN_STEP bool MatchSet(CodePoint s);
    OVIX_PATTERN_STEP bool CountLiteralRun(const Byte* p, LiteralRun* run);
    OVIX_PATTERN_STEP Outcome MatchLiteralRun(const LiteralRun& run);
    OVIX_PATTERN_STEP bool FindLiteralRun();
    OVIX_PATTERN_STEP Outcome SearchedRunAt(const Byte* start, const LiteralRun& run,
                                            const Byte** end);
    OVIX_PATTERN_STEP bool SkipAlternatives();
    OVIX_PATTERN_STEP bool RestNeedsMore();

    const Byte* string_;
    const Byte* pattern_;
    const Reader reader_;
    bool refused_ = false;
    // The sense: true where elements must match, false where after ~ or ! they must fail.
    bool positive_ = true;
    // The sense from the next element on, when the element just read changes it.
    enum NextSense : uint8_t { kNoChange, kToPositive, kToNegated } nextSense_ = kNoChange;
    // Whether the last element matched, before its sense is applied.
    bool matched_ = false;
    int32_t bracketDepth_ = 0;
    int32_t parenDepth_ = 0;
    uint32_t repeatDepth_ = 0;
    uint32_t repeatHits_ = 0;
    const Byte* repeatStart_ = nullptr;
};

template <typename Reader>
bool Matcher<Reader>::CountLiteralRun(const Byte* p, LiteralRun* run) {
    size_t count = 0;
    bool plain = true;
    for (;;) {
        // ASCII other than a terminator or a backslash: a character a byte.
        const Byte* from = p;
        while (kRunBytes[*p] == kRunChar) ++p;
        count += static_cast<size_t>(p - from);
        if (kRunBytes[*p] == kRunEnd) break;
        plain = false;
        Char c;
        if (!ReadPattern(p, &c)) return false;
        if (IsOneOf(c.value, kRunEnds)) break;
        ++count;
        p = c.next;
        if (c.value == '\\') {
            if (!ReadPattern(p, &c)) return false;
            if (c.value == kEnd) break;
            ++count;
            p = c.next;
        }
    }
    *run = {count, p, plain};
    return true;
}

// Whether the run at the pattern position begins the string. Undecided also for an empty
// run. The pattern moves past the run once the string was read, whatever the outcome.
template <typename Reader>
auto Matcher<Reader>::MatchLiteralRun(const LiteralRun& run) -> Outcome {
    if (run.count == 0 || *string_ == 0) return Outcome::kUndecided;
    // A plain run against ASCII: equal pairs at once. Where the string then ends, or
    // holds other ASCII, the run did not match; anything else the loop below compares.
    if (run.plain) {
        size_t same = SameAsciiCount(string_, pattern_, run.count);
        if (same == run.count) {
            pattern_ = run.end;
            string_ += run.count;
            return Outcome::kMatched;
        }
        if (IsAscii(string_[same])) {
            pattern_ = run.end;
            return Outcome::kMismatched;
        }
        if (Reader::kAsciiOnly) return Refuse(Outcome::kUndecided);
    }
    const Byte* s = string_;
    const Byte* p = pattern_;
    auto remaining = static_cast<int64_t>(run.count);
    bool equal = true;
    for (;;) {
        Char sc;
        Char pc;
        if (!ReadString(s, &sc) || !ReadPattern(p, &pc)) return Outcome::kUndecided;
        if (pc.value == '\\') {
            --remaining;
            if (!ReadPattern(pc.next, &pc)) return Outcome::kUndecided;
        }
        // A backslash before the terminator stands for kEnd, which no character equals.
        if (!reader_.EqualInRun(sc.value, pc.value)) {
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
template <typename Reader>
bool Matcher<Reader>::FindLiteralRun() {
    LiteralRun run;
    if (!CountLiteralRun(pattern_, &run) || run.count == 0) return false;
    // The run's first character as the search compares it, and the ASCII bytes that fold
    // to it (none, so zero, when it is no ASCII character): a start on any other ASCII
    // byte is a mismatch, which the kernel passes over.
    Char first;
    if (!ReadEscaped(pattern_, &first)) return false;
    const CodePoint wanted = Lower(first.value);
    Byte lower = 0;
    Byte upper = 0;
    if (wanted > 0 && wanted < 0x80) {
        lower = static_cast<Byte>(wanted);
        upper = lower;
        auto other = static_cast<Byte>(lower - ('a' - 'A'));
        if (lower >= 'a' && lower <= 'z' && reader_.AsciiLower(other) == lower) upper = other;
    }
    const auto find =
        ovix::kernels::KernelsFor<ovix::kernels::SearchKernels>(ovix::kernels::ActiveKernelLevel())
            .findAsciiByte;
    for (const Byte* start = string_;;) {
        // At the end of the string the comparison is undecided.
        start = find(start, lower, upper);
        const Byte* end;
        Outcome outcome = SearchedRunAt(start, run, &end);
        // Most starts are not where the run is.
        if (outcome == Outcome::kMismatched) [[likely]] {
            // An ASCII character is one byte long in either reader.
            if (IsAscii(*start)) {
                ++start;
                continue;
            }
            Char skipped;
            if (!ReadString(start, &skipped)) return false;
            start = skipped.next;
            continue;
        }
        pattern_ = run.end;
        if (outcome == Outcome::kUndecided) return false;
        string_ = end;
        return true;
    }
}

// The run compared with the string from start, without case in lowercase; *end is where
// a match ends. Undecided when the string ends first: every later start is shorter still.
template <typename Reader>
auto Matcher<Reader>::SearchedRunAt(const Byte* start, const LiteralRun& run, const Byte** end)
    -> Outcome {
    const Byte* s = start;
    const Byte* p = pattern_;
    // A plain run against ASCII a byte at a time; the reader takes any other byte.
    if (run.plain) {
        for (; p != run.end && IsAscii(*s); ++s, ++p) {
            if (*s == 0) return Outcome::kUndecided;
            if (reader_.AsciiLower(*s) != reader_.AsciiLower(*p)) return Outcome::kMismatched;
        }
        if (Reader::kAsciiOnly && p != run.end) return Refuse(Outcome::kUndecided);
    }
    while (p != run.end) {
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
template <typename Reader>
bool Matcher<Reader>::SkipAlternatives() {
    const Byte* p = pattern_;
    int64_t parens = 0;
    int64_t brackets = 0;
    for (;;) {
        Char c;
        if (!ReadPattern(p, &c)) return false;
        if (c.value == kEnd || c.value == '!') break;
        if (c.value == ')' && parens == 0) break;
        if (c.value == ']' && brackets == 0) break;
        switch (c.value) {
            case '\\': {
                Char escaped;
                if (!ReadPattern(c.next, &escaped)) return false;
                // A backslash before the terminator stops on it.
                if (escaped.value != kEnd) c = escaped;
                break;
            }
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
    return true;
}

// At the end of the string: whether the rest of the pattern still wants characters.
// Backslashes are not looked at here. A ) without its ( ends the scan, so that it fails
// the match here as it does where the main loop reaches it.
template <typename Reader>
bool Matcher<Reader>::RestNeedsMore() {
    for (const Byte* p = pattern_;;) {
        Char c;
        if (!ReadPattern(p, &c)) return true;
        if (c.value == kEnd) break;
        if (reader_.IsLetterOrDigit(c.value)) return true;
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
template <typename Reader>
bool Matcher<Reader>::MatchRepeatedElement(const Char& element) {
    // An ASCII element other than the backslash is one byte long.
    LiteralRun run{1, element.next, IsAscii(*pattern_) && *pattern_ != '\\'};
    if (element.value == '\\') {
        Char escaped;
        if (!ReadPattern(element.next, &escaped)) return false;
        if (escaped.value != kEnd) run = {2, escaped.next, false};
    }
    const Byte* at = pattern_;
    Outcome outcome;
    // Under negation one test of x, not a repetition.
    do {
        pattern_ = at;
        outcome = MatchLiteralRun(run);
    } while (outcome == Outcome::kMatched && positive_);
    if (refused_) return false;
    if (outcome == Outcome::kUndecided) {
        if (*string_ != 0) return false;
        pattern_ = run.end;
        outcome = Outcome::kMismatched;
    }
    matched_ = outcome == Outcome::kMatched;
    CountRepeatHit();
    return true;
}

// A range or set inside brackets, matched against the string character s. False when a
// read was refused.
template <typename Reader>
bool Matcher<Reader>::MatchClass(CodePoint s, const Byte* stringAfter) {
    Char first;
    Char after;
    if (!ReadPattern(pattern_, &first) || !ReadPattern(first.next, &after)) return false;
    bool decided = after.value == '-' ? MatchRange(first, after, s) : MatchSet(s);
    if (refused_) return false;
    if (decided && matched_) string_ = stringAfter;
    return true;
}

// first-last, in either order. False when there is no last end to compare with: the
// pattern ends after the hyphen, or a read is refused there.
template <typename Reader>
bool Matcher<Reader>::MatchRange(const Char& first, const Char& hyphen, CodePoint s) {
    Char last;
    if (!ReadPattern(hyphen.next, &last)) return false;
    if (last.value == kEnd) {
        pattern_ = hyphen.next;
        return false;
    }
    pattern_ = last.next;
    CodePoint low = Lower(first.value);
    CodePoint high = Lower(last.value);
    if (low > high) std::swap(low, high);
    matched_ = low <= s && s <= high;
    return true;
}

// The members up to a terminator, a pair \x being the member x. False when a read is
// refused.
template <typename Reader>
bool Matcher<Reader>::MatchSet(CodePoint s) {
    bool found = false;
    const Byte* p = pattern_;
    for (;;) {
        Char c;
        if (!ReadPattern(p, &c)) return false;
        if (c.value == kEnd || IsOneOf(c.value, kSetEnds)) break;
        if (c.value == '\\') {
            Char escaped;
            if (!ReadPattern(c.next, &escaped)) return false;
            // A backslash before the terminator is no member.
            if (escaped.value == kEnd) {
                p = c.next;
                continue;
            }
            c = escaped;
        }
        if (!found && Lower(c.value) == s) found = true;
        p = c.next;
    }
    pattern_ = p;
    matched_ = found;
    return true;
}

// # followed by a group, a negated group or one character.
template <typename Reader>
bool Matcher<Reader>::MatchRepeat(const Char& hash, const Char& after) {
    pattern_ = hash.next;
    if (after.value == '(' || after.value == '~' || after.value == '!') {
        if (!OpenRepeatedGroup(after)) return false;
    } else if (after.value != kEnd) {
        if (!MatchRepeatedElement(after)) return false;
    }
    // Zero repetitions match too.
    if (positive_) matched_ = true;
    return true;
}

// #( or #~( or #!( with the pattern at what follows the #. The group is passed again from
// its ) as long as a pass has hits; only one repeated group is tracked, so an inner one
// replaces the outer one.
template <typename Reader>
bool Matcher<Reader>::OpenRepeatedGroup(const Char& opener) {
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

template <typename Reader>
bool Matcher<Reader>::CloseGroup(const Char& close) {
    pattern_ = close.next;
    if (--parenDepth_ < 0) return false;
    if (repeatDepth_ != 0 && static_cast<int64_t>(repeatDepth_) > parenDepth_) EndRepeatPass();
    // A negation ends with the outermost group that it covers.
    if (parenDepth_ == 0) nextSense_ = kToPositive;
    return true;
}

// At the ) of the repeated group: another pass after one with hits, else the repeat is
// over. A pass without hits would consume nothing, and its repetition would never end.
template <typename Reader>
void Matcher<Reader>::EndRepeatPass() {
    if (repeatHits_ != 0) {
        pattern_ = repeatStart_;
        ++parenDepth_;
    } else {
        repeatDepth_ = 0;
    }
    repeatHits_ = 0;
}

// * and #? with the pattern at the literal run after them.
template <typename Reader>
bool Matcher<Reader>::Search(const Byte* run) {
    pattern_ = run;
    matched_ = FindLiteralRun();
    CountRepeatHit();
    return !refused_;
}

// After a ?, the ? that follow take a character each as their own steps would, while the
// string lasts: each such step would change nothing else, and reads what is read here.
template <typename Reader>
bool Matcher<Reader>::TakeQuestionMarks() {
    while (*pattern_ == '?' && *string_ != 0) {
        Char s;
        if (!ReadString(string_, &s)) return false;
        string_ = s.next;
        ++pattern_;
    }
    return true;
}

// A literal run outside all groups and negations decides the whole match where it
// differs from the string: the match fails there, however the rest of the run reads.
// So an ASCII run is compared as it is read, without counting it first. False, with
// nothing changed, where a backslash or a byte outside ASCII in either text leaves the
// run to the counted comparison.
template <typename Reader>
bool Matcher<Reader>::MatchRunOutsideGroups() {
    const Byte* s = string_;
    const Byte* p = pattern_;
    RunByte kind;
    while ((kind = kRunBytes[*p]) == kRunChar) {
        if (!IsAscii(*s)) return Reader::kAsciiOnly && Refuse(true);
        // The end of the string differs from every character of a run.
        if (reader_.AsciiLower(*s) != reader_.AsciiLower(*p)) {
            // The run's character where it differs is ASCII: what follows the element
            // is no |, and the unmatched element ends the match.
            pattern_ = p;
            matched_ = false;
            return true;
        }
        ++s;
        ++p;
    }
    if (kind != kRunEnd) return false;
    string_ = s;
    pattern_ = p;
    matched_ = true;
    return true;
}

// Inside brackets a class against one string character; outside them a literal run.
template <typename Reader>
bool Matcher<Reader>::MatchLiteralOrClass() {
    if (bracketDepth_ != 0) {
        Char s;
        if (!ReadString(string_, &s) || !MatchClass(Lower(s.value), s.next)) return false;
    } else if (parenDepth_ == 0 && positive_ && MatchRunOutsideGroups()) {
        // Outside groups no repeated group counts hits.
        return true;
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
template <typename Reader>
bool Matcher<Reader>::MatchElement(const Char& c) {
    // Most elements are literal runs: one test rather than a jump through the table.
    if (!IsOneOf(c.value, kTokens)) return MatchLiteralOrClass();
    Char after;
    // Where the literal run to search for after * or #? begins.
    const Byte* searched;
    switch (c.value) {
        case '!':
        case '~':
            Negate();
            pattern_ = c.next;
            return true;
        case '#':
            if (!ReadPattern(c.next, &after)) return false;
            if (after.value != '?') return MatchRepeat(c, after);
            searched = after.next;
            break;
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
            searched = c.next;
            break;
        case '?':
            if (!ReadString(string_, &after)) return false;
            string_ = after.next;
            pattern_ = c.next;
            return TakeQuestionMarks();
        case '[':
            ++bracketDepth_;
            pattern_ = c.next;
            return true;
        case ']':
            --bracketDepth_;
            pattern_ = c.next;
            return true;
        default:
            return MatchLiteralOrClass();
    }
    return Search(searched);
}

// Inside a group an element that fails does not end the match: the alternative after it
// gets its turn, and a group where none matches is passed. Outside one it does.
template <typename Reader>
auto Matcher<Reader>::AfterElement() -> Flow {
    Char following;
    if (!ReadPattern(pattern_, &following)) return Flow::kFail;
    if (parenDepth_ != 0 || matched_) {
        if (following.value == '|' && positive_ && matched_ && !SkipAlternatives()) {
            return Flow::kFail;
        }
        // A negated element matched.
        if (!positive_ && matched_) return Flow::kStop;
    } else if (matched_ != positive_) {
        return Flow::kStop;
    }
    return *pattern_ == 0 ? Flow::kStop : Flow::kContinue;
}

// One element of the pattern against the string where it stands. An element starts out
// as the sense asks, so that one that consumes nothing (%, |, a group's parentheses)
// leaves the match going.
template <typename Reader>
auto Matcher<Reader>::Step() -> Flow {
    AdoptNextSense();
    if (*string_ == 0) {
        matched_ = !RestNeedsMore() && positive_;
        return Flow::kStop;
    }
    // The string's character and the pattern's first two are read here, so that a read
    // refused there ends the match whatever the element; the element reads them again
    // where it needs them.
    Char read;
    if (!ReadString(string_, &read)) return Flow::kFail;
    matched_ = positive_;
    Char c;
    if (!ReadPattern(pattern_, &c)) return Flow::kFail;
    if (c.value == kEnd) return Flow::kStop;
    if (!ReadPattern(c.next, &read)) return Flow::kFail;
    if (!MatchElement(c) || refused_) return Flow::kFail;
    return AfterElement();
}

template <typename Reader>
char* Matcher<Reader>::Run() {
    Flow flow = Flow::kStop;
    if (*pattern_ != 0) {
        do {
            flow = Step();
        } while (flow == Flow::kContinue);
        if (flow == Flow::kFail || refused_) return nullptr;
        if (matched_ != positive_ || bracketDepth_ != 0 || parenDepth_ != 0) return nullptr;
    }
    return const_cast<char*>(reinterpret_cast<const char*>(string_));
}

}  // namespace ovix::strings::pattern

#undef OVIX_PATTERN_STEP

#endif
