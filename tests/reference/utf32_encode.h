// Code points to UTF-32 bytes: every value is one 4-byte unit, written as it is, so
// surrogates and values beyond U+10FFFF reach the code under test unchanged. No byte
// order mark is added.
#ifndef OVIX_TESTS_REFERENCE_UTF32_ENCODE_H
#define OVIX_TESTS_REFERENCE_UTF32_ENCODE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/reference/byte_order.h"

namespace reference {

template <typename Bytes>
void AppendUTF32(Bytes& out, uint32_t value, ByteOrder order) {
    AppendUnit(out, value, 4, order);
}

inline std::string UTF32Bytes(std::u32string_view text, ByteOrder order) {
    std::string bytes;
    for (char32_t c : text) AppendUTF32(bytes, c, order);
    return bytes;
}

}  // namespace reference

#endif
