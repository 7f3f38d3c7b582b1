// Byte buffers for the codec tests.
#ifndef OVIX_TESTS_CODEC_TEST_SUPPORT_H
#define OVIX_TESTS_CODEC_TEST_SUPPORT_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace codec_test {

using Bytes = std::vector<uint8_t>;

// Bytes with readable zero bytes around them, so that a scan before the first byte or
// a pointer 4 bytes before it stays inside the allocation.
class Padded {
public:
    static constexpr size_t kPad = 8;

    explicit Padded(const Bytes& bytes) : storage_(kPad + bytes.size() + kPad, 0) {
        std::copy(bytes.begin(), bytes.end(), storage_.begin() + kPad);
    }
    const char* at(ptrdiff_t offset) const {
        return reinterpret_cast<const char*>(storage_.data()) + kPad + offset;
    }
    ptrdiff_t offsetOf(const char* position) const { return position - at(0); }

private:
    std::vector<uint8_t> storage_;
};

// Exactly `bytes.size()` bytes on the heap, so that any read past the end is an overrun.
class Exact {
public:
    explicit Exact(const Bytes& bytes) : size_(bytes.size()), storage_(new uint8_t[bytes.size()]) {
        if (size_ > 0) std::memcpy(storage_.get(), bytes.data(), size_);
    }
    const char* text() const { return reinterpret_cast<const char*>(storage_.get()); }
    uint8_t* data() { return storage_.get(); }
    const char* end() const { return text() + size_; }
    uint32_t size() const { return static_cast<uint32_t>(size_); }

private:
    size_t size_;
    std::unique_ptr<uint8_t[]> storage_;
};

inline std::string Hex(const uint8_t* bytes, size_t count) {
    std::string text;
    char digits[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, i ? " %02X" : "%02X", bytes[i]);
        text += digits;
    }
    return text;
}
inline std::string Hex(const Bytes& bytes) {
    return Hex(bytes.data(), bytes.size());
}

}  // namespace codec_test

#endif
