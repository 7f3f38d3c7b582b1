// UTF-8 to code points by the plain textbook shape, independent of the library: a lead
// byte C0-F7 followed by the 1 to 3 trail bytes it announces. Only the shape is judged:
// overlong forms, surrogates and values up to 0x1FFFFF are answered as they read, and
// callers that follow the library's stricter or replacing rules apply them on top.
#ifndef OVIX_TESTS_REFERENCE_UTF8_DECODE_H
#define OVIX_TESTS_REFERENCE_UTF8_DECODE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/reference/utf8_bytes.h"

namespace reference {

// The length of the character at `p`, of which `available` bytes may be read, and its
// value in *cp; 0 when the bytes there are a trail byte, a byte from F8 up, or a lead
// whose trail bytes are missing or cut off. `available` must be at least 1.
inline size_t DecodeUTF8(const uint8_t* p, size_t available, uint32_t* cp) {
    uint8_t lead = p[0];
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    int trails = UTF8TrailsAfter(lead);
    if (trails == 0) return 0;
    uint32_t value = lead & (0x3F >> trails);
    for (int i = 1; i <= trails; ++i) {
        if (static_cast<size_t>(i) >= available || !IsUTF8Trail(p[i])) return 0;
        value = value << 6 | (p[i] & 0x3F);
    }
    *cp = value;
    return static_cast<size_t>(trails) + 1;
}
inline size_t DecodeUTF8(const uint8_t* p, const uint8_t* end, uint32_t* cp) {
    return DecodeUTF8(p, static_cast<size_t>(end - p), cp);
}

// The same for zero-terminated text of unknown length: the terminator is no trail byte,
// so reading stops at it and never goes past.
inline size_t DecodeTerminatedUTF8(const uint8_t* p, uint32_t* cp) {
    return DecodeUTF8(p, SIZE_MAX, cp);
}

// Whether every byte of `text` belongs to a character of that shape.
inline bool DecodesWholly(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* end = p + text.size();
    while (p < end) {
        uint32_t cp;
        size_t length = DecodeUTF8(p, end, &cp);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

}  // namespace reference

#endif
