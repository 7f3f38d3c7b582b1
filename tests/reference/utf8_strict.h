// Well-formed UTF-8 by the strict rule: each character in its shortest form, no
// surrogates, nothing beyond U+10FFFF. Decided without the library, so that round
// trips and comparisons have a judge of their own.
#ifndef OVIX_TESTS_REFERENCE_UTF8_STRICT_H
#define OVIX_TESTS_REFERENCE_UTF8_STRICT_H

#include <cstddef>
#include <cstdint>

#include "tests/reference/code_space.h"
#include "tests/reference/utf8_decode.h"

namespace reference {

inline bool IsStrictUTF8(const uint8_t* s, size_t n) {
    // The smallest value each length may carry; below it the form is overlong.
    static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const uint8_t* end = s + n;
    while (s < end) {
        uint32_t cp;
        size_t length = DecodeUTF8(s, end, &cp);
        if (length == 0 || cp < kShortest[length] || cp > kLastCodePoint || IsSurrogate(cp)) {
            return false;
        }
        s += length;
    }
    return true;
}

}  // namespace reference

#endif
