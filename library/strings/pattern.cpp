// Wildcard matching of UTF-8 text: one left-to-right pass over the pattern that
// consumes the string as it goes, without backtracking, recursion or allocation.
#include <cstddef>
#include <cstdint>

#include "ovix.h"
#include "utf8_bytes.h"
#include "walk.h"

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

bool IsOneOf(CodePoint c, const char* set) {
    for (; *set != 0; ++set) {
        if (c == static_cast<uint8_t>(*set)) return true;
    }
    return false;
}

constexpr char kRunTerminators[] = "*([~!|%#?])";
constexpr char kSetTerminators[] = ",][|()~!*#?";

struct LiteralRun {
    size_t count;  // a pair \x counts two
    const char* end;
};

class Matcher {
public:
    Matcher(const char* string, const char* pattern, uint32_t nocase)
        : string_(string), pattern_(pattern), nocase_(nocase != 0) {}

    char* Run();

private:
    CodePoint Lower(CodePoint c) const { return nocase_ && c >= 0 ? CharToLower(c) : c; }
    CodePoint Upper(CodePoint c) const { return nocase_ && c >= 0 ? CharToUpper(c) : c; }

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

    bool CountLiteralRun(const char* p, LiteralRun* run);
    int MatchLiteralRun(const LiteralRun& run);
    int FindLiteralRun();
    void SkipAlternatives();
    bool RestNeedsMore();
    bool MatchRepeatedElement(const Char& element);
    void MatchClass(CodePoint s, const char* stringAfter);
    void CountRepeatHit() {
        if (repeatDepth_ != 0 && static_cast<int64_t>(repeatDepth_) == parenDepth_ &&
            result_ != 0) {
            ++repeatHits_;
        }
    }
    void Negate() { pendingSense_ = sense_ == 1 ? -1 : 1; }

    const char* string_;
    const char* pattern_;
    const bool nocase_;
    bool broken_ = false;
    int sense_ = 1;
    int result_ = 0;
    int pendingSense_ = 0;
    int32_t bracketDepth_ = 0;
    int32_t parenDepth_ = 0;
    uint32_t repeatDepth_ = 0;
    uint32_t repeatHits_ = 0;
    const char* repeatStart_ = nullptr;
};

bool Matcher::CountLiteralRun(const char* p, LiteralRun* run) {
    run->count = 0;
    for (;;) {
        Char c;
        if (!ReadPattern(p, &c)) return false;
        if (c.value == kEnd || IsOneOf(c.value, kRunTerminators)) break;
        ++run->count;
        p = c.next;
        if (c.value == '\\') {
            if (!ReadPattern(p, &c)) return false;
            if (c.value == kEnd) break;
            ++run->count;
            p = c.next;
        }
    }
    run->end = p;
    return true;
}

// 1 when the run at the pattern position begins the string, 0 when it does not, -1 when
// there is nothing to compare (empty run, string at its end) or the text is malformed.
int Matcher::MatchLiteralRun(const LiteralRun& run) {
    if (run.count == 0 || *string_ == 0) return -1;
    const char* s = string_;
    const char* p = pattern_;
    int64_t remaining = static_cast<int64_t>(run.count);
    bool equal = true;
    for (;;) {
        Char sc;
        Char pc;
        if (!ReadString(s, &sc) || !ReadPattern(p, &pc)) return -1;
        if (pc.value == '\\') {
            --remaining;
            if (!ReadPattern(pc.next, &pc)) return -1;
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
    if (!equal || remaining != 0) return 0;
    string_ = s;
    return 1;
}

// 1 when the run after * or #? occurs in the string; 0 when it does not or is empty.
int Matcher::FindLiteralRun() {
    LiteralRun run;
    if (!CountLiteralRun(pattern_, &run) || run.count == 0) return 0;
    for (const char* start = string_;;) {
        const char* s = start;
        const char* p = pattern_;
        bool equal = true;
        while (p != run.end) {
            // Every later start is shorter still.
            if (*s == 0) {
                pattern_ = run.end;
                return 0;
            }
            Char sc;
            Char pc;
            if (!ReadString(s, &sc) || !ReadEscaped(p, &pc)) return 0;
            if (Lower(sc.value) != Lower(pc.value)) {
                equal = false;
                break;
            }
            s = sc.next;
            p = pc.next;
        }
        if (equal) {
            string_ = s;
            pattern_ = run.end;
            return 1;
        }
        Char first;
        if (!ReadString(start, &first)) return 0;
        start = first.next;
    }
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
    int answer;
    do {
        pattern_ = at;
        answer = MatchLiteralRun(run);
    } while (answer == 1 && sense_ == 1);
    if (broken_) return false;
    if (answer < 0) {
        if (*string_ != 0) return false;
        pattern_ = run.end;
        answer = 0;
    }
    result_ = answer;
    CountRepeatHit();
    return true;
}

// A range or set inside brackets, matched against the string character s.
void Matcher::MatchClass(CodePoint s, const char* stringAfter) {
    Char first;
    Char after;
    if (!ReadPattern(pattern_, &first) || !ReadPattern(first.next, &after)) return;
    if (after.value == '-') {
        Char last;
        if (!ReadPattern(after.next, &last)) return;
        pattern_ = last.next;
        if (last.value == kEnd) return;
        CodePoint low = Lower(first.value);
        CodePoint high = Lower(last.value);
        if (low > high) {
            CodePoint swap = low;
            low = high;
            high = swap;
        }
        result_ = low <= s && s <= high ? 1 : 0;
    } else {
        bool found = false;
        const char* p = pattern_;
        for (;;) {
            Char c;
            if (!ReadPattern(p, &c)) return;
            if (c.value == kEnd || IsOneOf(c.value, kSetTerminators)) break;
            if (!ReadEscaped(p, &c)) return;
            if (!found && c.value != kEnd && Lower(c.value) == s) found = true;
            p = c.next;
        }
        pattern_ = p;
        result_ = found ? 1 : 0;
    }
    if (result_ == 1) string_ = stringAfter;
}

char* Matcher::Run() {
    const char* const string = string_;
    if (*pattern_ == 0) return const_cast<char*>(string);
    for (;;) {
        if (pendingSense_ != 0) {
            sense_ = pendingSense_ > 0 ? 1 : 0;
            pendingSense_ = 0;
        }
        if (*string_ == 0) {
            result_ = RestNeedsMore() ? 0 : sense_;
            break;
        }
        Char s;
        Char c;
        if (!ReadString(string_, &s)) return nullptr;
        result_ = sense_;
        if (!ReadPattern(pattern_, &c)) return nullptr;
        if (c.value == kEnd) break;
        Char c2;
        if (!ReadPattern(c.next, &c2)) return nullptr;

        switch (c.value) {
            case '!':
            case '~':
                pattern_ = c.next;
                Negate();
                result_ = sense_;
                break;
            case '#':
                if (c2.value == '?') {
                    pattern_ = c2.next;
                    result_ = FindLiteralRun();
                    CountRepeatHit();
                    break;
                }
                pattern_ = c.next;
                if (c2.value == '(' || c2.value == '~' || c2.value == '!') {
                    Char open = c2;
                    if (c2.value != '(') {
                        Negate();
                        if (!ReadPattern(c2.next, &open)) return nullptr;
                        if (open.value != '(') return nullptr;
                    }
                    ++parenDepth_;
                    repeatDepth_ = static_cast<uint32_t>(parenDepth_);
                    pattern_ = open.next;
                    repeatStart_ = pattern_;
                    repeatHits_ = 0;
                } else if (c2.value != kEnd) {
                    if (!MatchRepeatedElement(c2)) return nullptr;
                }
                // Repetition under positive sense never fails.
                if (sense_ == 1 && result_ == 0) result_ = 1;
                break;
            case '%':
            case '|':
            case ',':
                pattern_ = c.next;
                result_ = sense_;
                break;
            case '(':
                ++parenDepth_;
                pattern_ = c.next;
                break;
            case ')':
                pattern_ = c.next;
                if (--parenDepth_ < 0) return nullptr;
                if (repeatDepth_ != 0 && static_cast<int64_t>(repeatDepth_) > parenDepth_) {
                    if (repeatHits_ != 0) {
                        pattern_ = repeatStart_;
                        ++parenDepth_;
                        repeatHits_ = 0;
                    } else {
                        repeatDepth_ = 0;
                        repeatHits_ = 0;
                        result_ = sense_;
                    }
                }
                // A negation ends with the outermost group that it covers.
                if (parenDepth_ == 0) pendingSense_ = 1;
                break;
            case '*':
                pattern_ = c.next;
                result_ = FindLiteralRun();
                CountRepeatHit();
                break;
            case '?':
                string_ = s.next;
                pattern_ = c.next;
                break;
            case '[':
                ++bracketDepth_;
                pattern_ = c.next;
                break;
            case ']':
                --bracketDepth_;
                pattern_ = c.next;
                break;
            default:
                if (bracketDepth_ != 0) {
                    MatchClass(Lower(s.value), s.next);
                } else {
                    LiteralRun run;
                    if (!CountLiteralRun(pattern_, &run)) return nullptr;
                    int answer = MatchLiteralRun(run);
                    if (answer < 0) return nullptr;
                    result_ = answer;
                }
                CountRepeatHit();
                break;
        }
        if (broken_) return nullptr;

        Char following;
        if (!ReadPattern(pattern_, &following)) return nullptr;
        if (parenDepth_ != 0 || result_ != 0) {
            if (following.value == '|' && sense_ == 1 && result_ == 1) {
                SkipAlternatives();
                if (broken_) return nullptr;
            }
            // A negated element matched.
            if (sense_ == 0 && result_ == 1) break;
        } else if (result_ != sense_) {
            break;
        }
        if (*pattern_ == 0) break;
    }
    if (broken_) return nullptr;
    if (result_ != sense_ || bracketDepth_ != 0 || parenDepth_ != 0) return nullptr;
    return const_cast<char*>(string_);
}

}  // namespace

char* UTF8MatchPattern(const char* string, const char* pattern, uint32_t nocase) {
    if (string == nullptr || pattern == nullptr) return nullptr;
    return Matcher(string, pattern, nocase).Run();
}
