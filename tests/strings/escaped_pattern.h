// A wildcard pattern with each ASCII letter and digit of its literal runs written as a
// pair \x, which the matcher compares as the character itself but only a pair at a time:
// the same pattern, matched without any of the matcher's shortcuts for plain runs.
// Members of sets and the element after # stay as they are, since a backslash means more
// there.
#ifndef TESTS_STRINGS_ESCAPED_PATTERN_H
#define TESTS_STRINGS_ESCAPED_PATTERN_H

#include <cctype>
#include <string>

inline std::string EscapedRuns(const std::string& pattern) {
    std::string out;
    int brackets = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\') {
            out += c;
            if (i + 1 < pattern.size()) out += pattern[++i];
            continue;
        }
        if (c == '[') ++brackets;
        if (c == ']') --brackets;
        bool afterHash = i > 0 && pattern[i - 1] == '#';
        if (brackets == 0 && !afterHash && std::isalnum(static_cast<unsigned char>(c))) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

#endif
