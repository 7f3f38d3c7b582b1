// Code units laid out as bytes in a chosen order, for text in 16- and 32-bit units.
#ifndef OVIX_TESTS_REFERENCE_BYTE_ORDER_H
#define OVIX_TESTS_REFERENCE_BYTE_ORDER_H

#include <bit>
#include <cstddef>
#include <cstdint>

namespace reference {

enum class ByteOrder { Little, Big };

// The order the library reads and writes units in memory.
inline constexpr ByteOrder kNativeOrder =
    std::endian::native == std::endian::big ? ByteOrder::Big : ByteOrder::Little;

// Appends the low `width` bytes of `unit` to a byte container (std::string or a vector
// of bytes).
template <typename Bytes>
void AppendUnit(Bytes& out, uint32_t unit, size_t width, ByteOrder order) {
    for (size_t i = 0; i < width; ++i) {
        size_t shift = order == ByteOrder::Big ? 8 * (width - 1 - i) : 8 * i;
        out.push_back(static_cast<typename Bytes::value_type>(unit >> shift & 0xFF));
    }
}

}  // namespace reference

#endif
