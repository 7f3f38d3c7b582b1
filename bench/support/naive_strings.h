// Plain string operations for comparison: each decodes one character at a time and
// maps case through the library's single-character CharToUpper/CharToLower/CharToTitle.
#pragma once

#include <cstddef>

// Writes the case-mapped text to dest (room for 4 bytes per input byte) and answers
// its length, or SIZE_MAX at a malformed sequence.
size_t NaiveToUpper(const char* source, size_t length, char* dest);
size_t NaiveToLower(const char* source, size_t length, char* dest);
// Title case by the library's rule (a word starts after punctuation and separators).
size_t NaiveToTitle(const char* source, size_t length, char* dest);

// 0 when equal without case, else -1 or 1 by the first differing uppercase character.
int NaiveStrICmp(const char* a, const char* b);

// Characters that are not non-spacing marks, up to the terminator or a malformed
// sequence.
size_t NaiveColumns(const char* s);

// The first character start below searchEnd where needle follows; null when none.
const char* NaiveStrStr(const char* needle, const char* haystack, const char* searchEnd,
                        bool ignoreCase);

// A shell-style match of the whole string: *, ? and [a-z] sets, ASCII only.
bool NaiveGlob(const char* pattern, const char* string, bool ignoreCase);
