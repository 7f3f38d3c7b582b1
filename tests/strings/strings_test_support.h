// Byte strings for the string operations' tests.
#ifndef TESTS_STRINGS_TEST_SUPPORT_H
#define TESTS_STRINGS_TEST_SUPPORT_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Bytes written as hex pairs ("C3 A9 41"); no terminator is added.
inline std::string Hex(const char* pairs) {
    std::string bytes;
    for (const char* p = pairs; *p != 0;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        char digits[3] = {p[0], p[1], 0};
        bytes.push_back(static_cast<char>(std::strtoul(digits, nullptr, 16)));
        p += 2;
    }
    return bytes;
}

// A copy of the bytes with a terminating zero in a heap block of exactly that size, so
// that the sanitizer catches a read or write on either side of the text.
class ExactText {
public:
    explicit ExactText(const std::string& bytes) : size_(bytes.size() + 1) {
        data_ = static_cast<char*>(std::malloc(size_));
        std::memcpy(data_, bytes.c_str(), size_);
    }
    ~ExactText() { std::free(data_); }
    ExactText(const ExactText&) = delete;
    ExactText& operator=(const ExactText&) = delete;

    char* get() const { return data_; }
    char* end() const { return data_ + size_ - 1; }  // the terminating zero
    std::string bytes() const { return std::string(data_, size_ - 1); }

private:
    size_t size_;
    char* data_;
};

#endif
