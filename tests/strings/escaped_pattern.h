// A wildcard pattern with each ASCII letter and digit of its literal runs written as a
// pair \x, which the matcher compares as the character itself but only a pair at a time:
// the same pattern, matched without any of the matcher's shortcuts for plain runs.
// Only the part before the first [, ], # or byte outside ASCII is rewritten: after them
// a character may be a set member, a range end or the element of a repetition, where a
// backslash means more, and which of them it is depends on the matching itself.
#ifndef TESTS_STRINGS_ESCAPED_PATTERN_H
#define TESTS_STRINGS_ESCAPED_PATTERN_H

#include <cctype>
#include <string>

inline std::string EscapedRuns(const std::string& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\') {
            out += c;
            if (i + 1 < pattern.size()) out += pattern[++i];
            continue;
        }
        // The matcher reads overlong forms as the characters they spell, so past the first
        // byte outside ASCII a bracket or a # may hide: the rest stays as it is.
        if (c == '[' || c == ']' || c == '#' || static_cast<unsigned char>(c) >= 0x80)
            return out + pattern.substr(i);
        if (std::isalnum(static_cast<unsigned char>(c))) out += '\\';
        out += c;
    }
    return out;
}

#endif
