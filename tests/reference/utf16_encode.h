// Code points to UTF-16 units, independent of the library: one unit below 0x10000, a
// surrogate pair above. A surrogate code point becomes a unit of its own value, so a
// test can write a lone surrogate on purpose. No byte order mark is added.
#ifndef OVIX_TESTS_REFERENCE_UTF16_ENCODE_H
#define OVIX_TESTS_REFERENCE_UTF16_ENCODE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/reference/byte_order.h"

namespace reference {

// Writes the 1 or 2 units of `cp` (at most U+10FFFF) at `out` and answers how many.
inline size_t WriteUTF16(uint32_t cp, uint16_t* out) {
    if (cp < 0x10000) {
        out[0] = static_cast<uint16_t>(cp);
        return 1;
    }
    out[0] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
    out[1] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    return 2;
}

// The units of `cp` as bytes in `order`, appended to a byte container.
template <typename Bytes>
void AppendUTF16(Bytes& out, uint32_t cp, ByteOrder order) {
    uint16_t units[2];
    size_t count = WriteUTF16(cp, units);
    for (size_t i = 0; i < count; ++i) AppendUnit(out, units[i], 2, order);
}

inline std::string UTF16Bytes(std::u32string_view text, ByteOrder order) {
    std::string bytes;
    for (char32_t c : text) AppendUTF16(bytes, c, order);
    return bytes;
}

}  // namespace reference

#endif
