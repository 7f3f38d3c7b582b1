// Text as UTF-16 or UTF-32 bytes in either byte order, for files the programs read.
#ifndef TESTS_ENCODE_TEXT_H
#define TESTS_ENCODE_TEXT_H

#include <cstdint>
#include <string>

// Units of the given width (2 or 4 bytes) and byte order; code points above the Basic
// Multilingual Plane become surrogate pairs in 16-bit units. No byte order mark is added.
inline std::string Encode(const std::u32string& text, int unitBytes, bool bigEndian) {
    std::string bytes;
    auto put = [&](uint32_t unit) {
        for (int i = 0; i < unitBytes; ++i) {
            int shift = bigEndian ? 8 * (unitBytes - 1 - i) : 8 * i;
            bytes.push_back(static_cast<char>((unit >> shift) & 0xFF));
        }
    };
    for (char32_t c : text) {
        if (unitBytes == 2 && c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return bytes;
}

#endif
