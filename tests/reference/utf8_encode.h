// Code points to UTF-8 by the textbook rule, independent of the library: 1 byte below
// 0x80, 2 below 0x800, 3 below 0x10000, else 4. Surrogate code points get their 3-byte
// form like any other value and values from 0x110000 to 0x1FFFFF their 4-byte form
// (leads F4 to F7), so tests can build exactly the damage they mean to feed. Callers
// that want the library's U+FFFD beyond U+10FFFF pass ReplaceBeyondCodeSpace(value).
// Values from 0x200000 up have no 4-byte form; no caller passes one.
#ifndef OVIX_TESTS_REFERENCE_UTF8_ENCODE_H
#define OVIX_TESTS_REFERENCE_UTF8_ENCODE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// Writes the 1 to 4 bytes of `cp` at `out` and answers how many.
inline size_t WriteUTF8(uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | cp >> 6);
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | cp >> 12);
        out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | cp >> 18);
    out[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

inline void AppendUTF8(std::string& out, uint32_t cp) {
    char bytes[4];
    out.append(bytes, WriteUTF8(cp, bytes));
}
inline void AppendUTF8(std::vector<uint8_t>& out, uint32_t cp) {
    char bytes[4];
    size_t length = WriteUTF8(cp, bytes);
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(bytes[i]));
}

inline std::string UTF8(uint32_t cp) {
    std::string bytes;
    AppendUTF8(bytes, cp);
    return bytes;
}
inline std::string UTF8(std::u32string_view text) {
    std::string bytes;
    for (char32_t c : text) AppendUTF8(bytes, c);
    return bytes;
}

}  // namespace reference

#endif
