// What the fuzz targets share: exact-size heap copies of the input, so that the address
// sanitizer sees a read one byte outside, and a check that ends the run with a message.
#ifndef OVIX_FUZZ_SUPPORT_H
#define OVIX_FUZZ_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace fuzz {

// A broken invariant is a finding like a crash: libFuzzer keeps the input that led here.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// `size` bytes alone in their heap block, `front` readable bytes before them and
// `zeros` terminating zero bytes after them. The decoders that resynchronise may step
// up to 3 bytes back from a trail byte at their start; everything else gets front 0.
class HeapText {
public:
    HeapText(const void* bytes, size_t size, size_t front = 0, size_t zeros = 0,
             const void* frontBytes = nullptr)
        : front_(front), size_(size), block_(new uint8_t[front + size + zeros]) {
        if (front > 0) {
            if (frontBytes != nullptr) {
                std::memcpy(block_.get(), frontBytes, front);
            } else {
                std::memset(block_.get(), 0, front);
            }
        }
        if (size > 0) std::memcpy(block_.get() + front, bytes, size);
        if (zeros > 0) std::memset(block_.get() + front + size, 0, zeros);
    }
    explicit HeapText(const std::string& text, size_t front = 0, size_t zeros = 0)
        : HeapText(text.data(), text.size(), front, zeros) {}

    uint8_t* bytes() { return block_.get() + front_; }
    char* chars() { return reinterpret_cast<char*>(bytes()); }
    char* end() { return chars() + size_; }
    uint32_t size() const { return static_cast<uint32_t>(size_); }

private:
    size_t front_;
    size_t size_;
    std::unique_ptr<uint8_t[]> block_;
};

// A heap array of exactly `count` elements; zero elements is a block of its own too.
template <typename T>
std::unique_ptr<T[]> Exactly(size_t count) {
    return std::unique_ptr<T[]>(new T[count]());
}

inline bool Inside(const void* position, const void* first, const void* last) {
    auto p = reinterpret_cast<uintptr_t>(position);
    return p >= reinterpret_cast<uintptr_t>(first) && p <= reinterpret_cast<uintptr_t>(last);
}

}  // namespace fuzz

#endif
