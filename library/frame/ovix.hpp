// C++20 conveniences over ovix.h: the buffer operations taking spans and string views,
// the strict check and repair, and a range over the code points of a UTF-8 text.
// Header-only; link the library as for the C API.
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

// The strict check and repair (ovix.h): counts of maximal ill-formed subparts, and text
// with each of them replaced by U+FFFD.
struct IllFormed {
    uint64_t count;
    uint64_t first;  // byte offset of the first subpart; UINT64_MAX when there is none
};

inline IllFormed UTF8CountIllFormed(std::string_view text) {
    IllFormed found{};
    found.count = ::UTF8CountIllFormed(text.data(), text.size(), &found.first);
    return found;
}

inline bool UTF8IsWellFormed(std::string_view text) {
    return ::UTF8CountIllFormed(text.data(), text.size(), nullptr) == 0;
}

// Bytes a repair of `length` bytes may write at most.
constexpr std::size_t UTF8RepairRoom(std::size_t length) {
    return 3 * length;
}

// The repaired text's length in `dest`, or SIZE_MAX (nothing written) when `dest` is
// smaller than UTF8RepairRoom(text.size()). `scan`, where given, receives the count and
// the first offset.
inline std::size_t UTF8Repair(std::string_view text, std::span<char> dest,
                              UTF8Scan* scan = nullptr) {
    if (dest.size() < UTF8RepairRoom(text.size())) return SIZE_MAX;
    return ::UTF8Repair(text.data(), text.size(), dest.data(), scan);
}

// The check or repair of a text that arrives in pieces: a plain value over UTF8Scan,
// with nothing to release.
class UTF8Scanner {
public:
    UTF8Scanner() { ::UTF8ScanBegin(&scan_); }

    // Bytes a repair of a piece of `length` bytes may write at most.
    static constexpr std::size_t RepairRoom(std::size_t length) { return 3 * (length + 3); }

    void Check(std::string_view piece) { ::UTF8ScanCheck(&scan_, piece.data(), piece.size()); }

    // Bytes written to `dest`, or SIZE_MAX (the piece not taken) when `dest` is smaller
    // than RepairRoom(piece.size()).
    std::size_t Repair(std::string_view piece, std::span<char> dest) {
        if (dest.size() < RepairRoom(piece.size())) return SIZE_MAX;
        return ::UTF8ScanRepair(&scan_, piece.data(), piece.size(), dest.data());
    }

    // The end of a check: a character the last piece cut is counted.
    void End() { ::UTF8ScanEnd(&scan_, nullptr); }
    // The end of a repair: the cut character's U+FFFD goes to `dest`; SIZE_MAX (nothing
    // ended) when `dest` has less than 3 bytes.
    std::size_t End(std::span<char> dest) {
        if (dest.size() < 3) return SIZE_MAX;
        return ::UTF8ScanEnd(&scan_, dest.data());
    }

    uint64_t offset() const { return scan_.offset; }
    IllFormed illFormed() const { return {scan_.illFormed, scan_.firstIllFormed}; }
    const UTF8Scan& state() const { return scan_; }

private:
    UTF8Scan scan_;
};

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
