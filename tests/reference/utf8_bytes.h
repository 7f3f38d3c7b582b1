// What a single byte of UTF-8 says by its high bits alone, decided here without the
// library so that the tests judge its navigation and counting by a rule of their own.
#ifndef OVIX_TESTS_REFERENCE_UTF8_BYTES_H
#define OVIX_TESTS_REFERENCE_UTF8_BYTES_H

#include <cstdint>

namespace reference {

// 10xxxxxx: a byte that continues a character and never begins one.
constexpr bool IsUTF8Trail(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}
constexpr bool IsUTF8Trail(char byte) {
    return IsUTF8Trail(static_cast<uint8_t>(byte));
}

// The trail bytes a lead byte announces in the 1- to 4-byte forms: 1 for C0-DF, 2 for
// E0-EF, 3 for F0-F7. ASCII, trail bytes and F8-FF announce none.
constexpr int UTF8TrailsAfter(uint8_t lead) {
    return lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : 0;
}

}  // namespace reference

#endif
