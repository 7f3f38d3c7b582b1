/*
 * Straightforward string routines that serve as the comparison floor for the library's string
 * functions: case mapping, caseless comparison, column counting, substring search and glob
 * matching. Each one walks the text a character at a time through the reference terminated-UTF-8
 * decoder. Case mapping runs through MapText, which decodes, maps and re-encodes into dest.
 * StrICmp and StrStr compare both sides through CharToUpper.
 */
#include "bench/support/naive_strings.h"

#include <cstdint>

#include "library/frame/ovix.h"
#include "tests/reference/utf8_bytes.h"
#include "tests/reference/utf8_decode.h"
#include "tests/reference/title_rule.h"
#include "tests/reference/utf8_encode.h"

namespace {

// Length of the character at p (at most until the terminator) and its value; 0 when it
// is malformed.
size_t Decode(const unsigned char* p, CodePoint* cp) {
    uint32_t value = 0;
    size_t length = reference::DecodeTerminatedUTF8(p, &value);
    *cp = static_cast<CodePoint>(value);
    return length;
}

size_t Encode(CodePoint cp, char* out) {
    return reference::WriteUTF8(static_cast<uint32_t>(cp), out);
}

// The map is called once per character, in text order, which NaiveToTitle's word state relies on.
// Malformed input stops with SIZE_MAX and leaves what was already written in dest.
template <typename Map>
size_t MapText(const char* source, size_t length, char* dest, Map map) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(source);
    const unsigned char* end = p + length;
    size_t written = 0;
    while (p < end) {
        CodePoint cp;
        size_t used = Decode(p, &cp);
        if (used == 0) {
            return SIZE_MAX;
        }
        p += used;
        written += Encode(map(cp), dest + written);
    }
    return written;
}

const unsigned char* Bytes(const char* s) {
    return reinterpret_cast<const unsigned char*>(s);
}

unsigned char FoldAscii(unsigned char c, bool ignoreCase) {
    return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

size_t NaiveToUpper(const char* source, size_t length, char* dest) {
    return MapText(source, length, dest, CharToUpper);
}

size_t NaiveToLower(const char* source, size_t length, char* dest) {
    return MapText(source, length, dest, CharToLower);
}

// Title case as the library defines it, from its character tests.
size_t NaiveToTitle(const char* source, size_t length, char* dest) {
    // The flag starts fresh on each call, so no text inherits the word state of an earlier one;
    // TitlePartner reads and updates it at every character.
    bool wordStart = true;
    return MapText(source, length, dest,
                   [&wordStart](CodePoint cp) { return reference::TitlePartner(cp, &wordStart); });
}

int NaiveStrICmp(const char* a, const char* b) {
    const unsigned char* p = Bytes(a);
    const unsigned char* q = Bytes(b);
    while (*p != 0 && *q != 0) {
        CodePoint x;
        CodePoint y;
        size_t usedA = Decode(p, &x);
        size_t usedB = Decode(q, &y);
        if (usedA == 0 || usedB == 0) {
            return 1;
        }
        // Because both sides are compared in uppercase, -1 and 1 follow the order of the uppercase
        // code points.
        x = CharToUpper(x);
        y = CharToUpper(y);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        p += usedA;
        q += usedB;
    }
    // Once either string ends, the result is 0 only when both end together.
    return *p == *q ? 0 : 1;
}

size_t NaiveColumns(const char* s) {
    size_t columns = 0;
    for (const unsigned char* p = Bytes(s); *p != 0;) {
        CodePoint cp;
        size_t used = Decode(p, &cp);
        if (used == 0) {
            // A malformed sequence ends the count and keeps the columns counted before it.
            break;
        }
        columns += IsNonSpacing(cp) ? 0 : 1;
        p += used;
    }
    return columns;
}

const char* NaiveStrStr(const char* needle, const char* haystack, const char* searchEnd,
                        bool ignoreCase) {
    // Only the start is bounded by searchEnd; a comparison may read on toward the terminator. An
    // empty needle matches at haystack itself, if that lies before searchEnd and is not the
    // terminator.
    for (const unsigned char* start = Bytes(haystack); start < Bytes(searchEnd) && *start != 0;
         ++start) {
        // Trail bytes are skipped, so a match is only ever reported at the start of a character.
        if (reference::IsUTF8Trail(*start)) {
            continue;
        }
        const unsigned char* p = start;
        const unsigned char* q = Bytes(needle);
        bool same = true;
        while (*q != 0 && same) {
            CodePoint x;
            CodePoint y;
            // Reaching the haystack terminator before the needle ends counts as a mismatch, and
            // the terminator is never decoded.
            size_t usedP = *p == 0 ? 0 : Decode(p, &x);
            size_t usedQ = Decode(q, &y);
            if (usedP == 0 || usedQ == 0) {
                same = false;
                break;
            }
            same = ignoreCase ? CharToUpper(x) == CharToUpper(y) : x == y;
            p += usedP;
            q += usedQ;
        }
        if (same) {
            return reinterpret_cast<const char*>(start);
        }
    }
    return nullptr;
}

bool NaiveGlob(const char* pattern, const char* string, bool ignoreCase) {
    const unsigned char* p = Bytes(pattern);
    const unsigned char* s = Bytes(string);
    // Where the last star was and the string position it is retried from.
    const unsigned char* starPattern = nullptr;
    const unsigned char* starString = nullptr;
    while (*s != 0) {
        bool step = false;
        const unsigned char* next = p + 1;
        if (*p == '*') {
            starPattern = p++;
            starString = s;
            // A star first matches nothing and grows by one byte each time the rest fails. For
            // example, with "a*c" against "abc", 'c' misses 'b', so the star takes 'b' and then
            // 'c' matches.
            continue;
        }
        if (*p == '?') {
            step = true;
        } else if (*p == '[') {
            const unsigned char* q = p + 1;
            unsigned char c = FoldAscii(*s, ignoreCase);
            while (*q != 0 && *q != ']') {
                // A range needs a real upper bound; a '-' before ']' or the terminator is taken as
                // a plain member.
                if (q[1] == '-' && q[2] != 0 && q[2] != ']') {
                    step |= c >= FoldAscii(q[0], ignoreCase) && c <= FoldAscii(q[2], ignoreCase);
                    q += 3;
                } else {
                    step |= c == FoldAscii(*q, ignoreCase);
                    ++q;
                }
            }
            next = *q == ']' ? q + 1 : q;
        } else if (*p != 0) {
            step = FoldAscii(*p, ignoreCase) == FoldAscii(*s, ignoreCase);
        }
        if (step) {
            p = next;
            ++s;
        } else if (starPattern != nullptr) {
            p = starPattern + 1;
            s = ++starString;
        } else {
            return false;
        }
    }
    // Once the string is used up, only trailing stars may remain for a match.
    while (*p == '*') {
        ++p;
    }
    return *p == 0;
}
