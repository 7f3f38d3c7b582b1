// C++20 conveniences over ovix.h: the buffer operations taking spans and string views,
// and a range over the code points of a UTF-8 text. Header-only; link the library as
// for the C API.
#ifndef OVIX_HPP
#define OVIX_HPP

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "ovix.h"

namespace ovix {

namespace detail {

// The library counts in 32 bits. A source it cannot be given whole is refused rather
// than cut; a destination only offers less room than it has.
constexpr bool FitsIn32(std::size_t size) {
    return size <= UINT32_MAX;
}
constexpr uint32_t Room(std::size_t size) {
    return FitsIn32(size) ? static_cast<uint32_t>(size) : UINT32_MAX;
}
constexpr bool IsTrail(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace detail

// The transcoders: bytes or units written, or a negative value as the C functions give
// it; -1 also for a source of 4 GiB or more. `stop`, where given, receives the source
// position up to which the text was converted.
inline int32_t Latin1ToUTF8(std::span<const uint8_t> source, std::span<char> dest,
                            struct OvixHook* hook = nullptr) {
    if (!detail::FitsIn32(source.size())) return -1;
    return ::Latin1ToUTF8(source.data(), static_cast<uint32_t>(source.size()), dest.data(),
                          detail::Room(dest.size()), hook);
}

// Like every UTF-8 decoder, reads up to 3 bytes before a source that begins on a trail
// byte: those bytes must be readable.
inline int32_t UTF8ToLatin1(std::string_view source, std::span<uint8_t> dest,
                            struct OvixHook* hook = nullptr) {
    if (!detail::FitsIn32(source.size())) return -1;
    return ::UTF8ToLatin1(source.data(), static_cast<uint32_t>(source.size()), dest.data(),
                          detail::Room(dest.size()), hook);
}

inline int32_t UTF16ToUTF8(std::span<const uint16_t> source, std::span<char> dest,
                           const uint16_t** stop = nullptr) {
    if (!detail::FitsIn32(source.size())) return -1;
    return ::UTF16ToUTF8(source.data(), static_cast<uint32_t>(source.size()), dest.data(),
                         detail::Room(dest.size()), stop);
}

inline int32_t UTF32ToUTF8(std::span<const uint32_t> source, std::span<char> dest,
                           const uint32_t** stop = nullptr) {
    if (!detail::FitsIn32(source.size())) return -1;
    return ::UTF32ToUTF8(source.data(), static_cast<uint32_t>(source.size()), dest.data(),
                         detail::Room(dest.size()), stop);
}

inline int32_t UTF8ToUTF16(std::string_view source, std::span<uint16_t> dest,
                           const char** stop = nullptr) {
    if (!detail::FitsIn32(source.size())) return -1;
    return ::UTF8ToUTF16(source.data(), static_cast<uint32_t>(source.size()), dest.data(),
                         detail::Room(dest.size()), stop);
}

inline int32_t UTF8ToUTF32(std::string_view source, std::span<uint32_t> dest,
                           const char** stop = nullptr) {
    if (!detail::FitsIn32(source.size())) return -1;
    return ::UTF8ToUTF32(source.data(), static_cast<uint32_t>(source.size()), dest.data(),
                         detail::Room(dest.size()), stop);
}

inline OvixEncodingId DetectEncoding(std::span<const std::byte> text) {
    return ::DetectEncoding(text.data(), text.data() + text.size());
}
inline OvixEncodingId DetectEncoding(std::string_view text) {
    return ::DetectEncoding(text.data(), text.data() + text.size());
}

// 0 when every unit was brought into the machine's order, the length when nothing
// needed it, or what the C function says about a remainder.
inline int32_t SwapByteOrder(std::span<std::byte> text, OvixEncodingId encoding) {
    return ::SwapByteOrder(text.data(), text.data() + text.size(), encoding);
}

// Characters between the start and the end of the text. A text that begins on a trail
// byte has up to 3 bytes before it read, for the lead of the character it is in.
inline uint32_t UTF8CountBetween(std::string_view text) {
    return ::UTF8CountBetween(text.data(), text.data() + text.size());
}

inline int32_t UTF8Columns(std::string_view text) {
    return ::UTF8Columns(text.data(), text.data() + text.size());
}

struct CharCounts {
    int32_t result;  // as UTF8CountChars answers
    uint32_t columns;
    uint32_t characters;
    uint32_t bytes;
};

inline CharCounts UTF8CountChars(std::string_view text) {
    CharCounts counts{};
    counts.result = ::UTF8CountChars(text.data(), text.data() + text.size(), &counts.columns,
                                     &counts.characters, &counts.bytes);
    return counts;
}

// The code points of a UTF-8 text, read with the library's decoder and never past the
// text's end. A damaged sequence is one element with a negative value (the decoder's
// error), and the walk goes on after it; stray trail bytes are stepped over together as
// one such element, and never read behind.
class CodePoints {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = OvixCodePoint;
        using difference_type = std::ptrdiff_t;
        using pointer = const OvixCodePoint*;
        using reference = OvixCodePoint;

        iterator() = default;
        iterator(const char* position, const char* end) : position_(position), end_(end) { Read(); }

        OvixCodePoint operator*() const { return value_; }
        // Where the current element begins in the text.
        const char* position() const { return position_; }

        iterator& operator++() {
            position_ = next_;
            Read();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) {
            return a.position_ == b.position_;
        }

    private:
        void Read() {
            if (position_ >= end_) return;
            if (detail::IsTrail(*position_)) {
                next_ = SkipTrails(position_);
                value_ = OVIX_ERROR_RESYNC;
                return;
            }
            const char* next = position_;
            value_ = ::UTF8GetCodePoint(position_, end_, &next);
            if (value_ < 0 || next <= position_ || next > end_) {
                if (value_ >= 0) value_ = OVIX_ERROR_DAMAGED;
                next = SkipTrails(position_ + 1);
            }
            next_ = next;
        }
        const char* SkipTrails(const char* p) const {
            while (p < end_ && detail::IsTrail(*p)) ++p;
            return p;
        }

        const char* position_ = nullptr;
        const char* end_ = nullptr;
        const char* next_ = nullptr;
        OvixCodePoint value_ = 0;
    };

    explicit CodePoints(std::string_view text) : text_(text) {}

    iterator begin() const { return iterator(text_.data(), text_.data() + text_.size()); }
    iterator end() const {
        return iterator(text_.data() + text_.size(), text_.data() + text_.size());
    }

private:
    std::string_view text_;
};

}  // namespace ovix

#endif
