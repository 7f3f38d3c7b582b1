// Upper-, lower- and title casing of UTF-8 text in place, the part of it that keeps every
// character's length: the string operation's plain code takes each character this part
// refuses, and this part goes on after it. At the Scalar level it converts a character
// at a time through the property table; the vector levels take runs of ASCII in blocks.
#ifndef OVIX_KERNELS_CASE_MAP_H
#define OVIX_KERNELS_CASE_MAP_H

#include <cstddef>
#include <cstdint>

#include "library/chars/ascii_word_starts.h"
#include "library/kernels/level.h"

namespace ovix::kernels {

// The property table in the layout tools/tablegen writes (library/chars/tables.h): a
// page number per 256 code points, pages of word numbers, the words; and the upper- and
// lowercase forms of the values below U+0800, their forms at a word start and whether a
// word starts after them, which levels above Scalar read for two-byte forms in one step.
// The library hands over its own; nothing here knows the sizes.
struct CasePropertyTable {
    const uint8_t* pageIndex;
    const uint8_t (*pages)[256];
    const uint32_t* words;
    const uint32_t* twoByteUpper;
    const uint32_t* twoByteLower;
    const uint32_t* twoByteTitle;
    const uint64_t* twoByteWordStarts;
};

// Title case gives a character at a word start its titlecase form (a titlecase
// character stays as it is), every other character its lowercase form; a word starts
// after a character of the categories WordStartsAfter (case_word.h) names.
enum class CaseTarget { Lower, Upper, Title };

// A conversion under way: the next byte, how many characters it may still take, its
// status so far (0, or the length of the new form of the last character changed) and,
// for title case, whether the next character begins a word. The string operation's
// plain code and the run hand all of it to each other.
struct CaseProgress {
    uint8_t* at;
    uint32_t left;
    int32_t status;
    bool wordStart;
};

// Converts characters from `progress.at` while each is a well-formed UTF-8 character
// (shortest form, no surrogate, at most U+10FFFF) whose simple case partner has a form
// of the same length, and `progress.left` lasts. It stops at the first zero byte, at the
// first byte that does not begin such a character (a partner of another length, damage,
// an overlong form) with `at` on that byte, or when `left` reaches 0. Only bytes that
// change are written; `status` becomes the new form's length after each change. For
// title case the partner is the form the word start calls for, and `wordStart` follows
// every character taken: at a stop it is still the one the refused character needs.
void ConvertCaseRun(KernelLevel level, const CasePropertyTable& table, CaseTarget target,
                    CaseProgress& progress);

struct CaseMapKernels {
    // From `at`, which holds ASCII: converts the letters of the ASCII bytes before the
    // first zero byte or other byte, at most `limit` of them, and answers how many bytes
    // it took (at least 1 when `limit` is not 0), setting `*changed` when a letter
    // changed. It may read ahead of what it takes, never into another page; it writes
    // no byte at or past the string's terminator. Null at the Scalar level.
    size_t (*asciiRun)(uint8_t* at, size_t limit, CaseTarget target, bool* changed);
    // As asciiRun, for title case: `*wordStart` says whether the first byte begins a
    // word, and afterwards whether the byte after those taken does.
    size_t (*asciiTitleRun)(uint8_t* at, size_t limit, bool* wordStart, bool* changed);
    // From `at`, which begins a character: the bytes of the well-formed characters of
    // scripts without case that follow (ASCII other than letters and zero, U+05C0 to
    // U+07FF, U+3000 to U+9FFF, U+B000 to U+CFFF, U+E000 to U+EFFF), at most `limit` of
    // them, which none of the conversions changes (title case included: but their
    // last decides the next word start); `*characters` gets their number.
    // Reads as asciiRun does. Null where the table takes them one at a time.
    size_t (*caselessRun)(const uint8_t* at, size_t limit, uint32_t* characters);
};

// The first bytes of the characters above ASCII that caselessRun takes: 2-byte forms from
// U+05C0 (D7-DF) and 3-byte forms of whole 4096s without case (E3-E9, EB, EC, EE). Leads
// whose forms may be overlong (E0) or surrogates (ED) are not among them.
constexpr bool CaselessLead(uint8_t lead) {
    return (lead >= 0xD7 && lead <= 0xDF) || (lead >= 0xE3 && lead <= 0xE9) || lead == 0xEB ||
           lead == 0xEC || lead == 0xEE;
}

// Converts the ASCII bytes from `at` one at a time, up to `count` of them, up to the
// first zero byte or byte above ASCII: the letters from `first` ('a' to upper, 'A' to
// lower) flip their case bit. Answers how many it took, setting `*changed` where a
// letter changed.
inline size_t ConvertAsciiBytes(uint8_t* at, size_t count, uint8_t first, bool* changed) {
    size_t i = 0;
    for (; i < count; ++i) {
        const uint8_t byte = at[i];
        if (byte == 0 || byte >= 0x80) break;
        if (static_cast<uint8_t>(byte - first) < 26) {
            at[i] = byte ^ 0x20;
            *changed = true;
        }
    }
    return i;
}

constexpr uint8_t FirstToChange(CaseTarget target) {
    return target == CaseTarget::Upper ? 'a' : 'A';
}

// The ASCII bytes after which a word begins, as the table generator found them in the
// data.
constexpr bool AsciiWordStart(uint8_t byte) {
    return byte < 0x80 && (asciiWordStarts[byte >> 6] >> (byte & 63) & 1) != 0;
}

// As ConvertAsciiBytes, for title case: a lowercase letter rises where `*wordStart` says
// a word begins, an uppercase one falls elsewhere, and each byte says whether the next
// begins a word.
inline size_t TitleAsciiBytes(uint8_t* at, size_t count, bool* wordStart, bool* changed) {
    bool start = *wordStart;
    size_t i = 0;
    for (; i < count; ++i) {
        const uint8_t byte = at[i];
        if (byte == 0 || byte >= 0x80) break;
        if (static_cast<uint8_t>(byte - (start ? 'a' : 'A')) < 26) {
            at[i] = byte ^ 0x20;
            *changed = true;
        }
        start = AsciiWordStart(byte);
    }
    *wordStart = start;
    return i;
}

template <>
struct KernelTables<CaseMapKernels> {
    static const CaseMapKernels plain, sse2, avx2, avx512;
};

}  // namespace ovix::kernels

#endif
