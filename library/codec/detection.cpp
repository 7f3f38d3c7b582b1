// Naming a buffer's encoding, its byte order mark, and bringing it into machine order.
#include <algorithm>
#include <cstring>

#include "ovix.h"
#include "utf8_bytes.h"

using namespace ovix::utf8;

EncodingId DetectEncoding(const void* start, const void* end) {
    const uint8_t* p = static_cast<const uint8_t*>(start);
    const uint8_t* limit = static_cast<const uint8_t*>(end);
    ptrdiff_t length = limit - p;
    if (length > 2 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return ENC_UTF8;
    if (length <= 3) return ENC_UNKNOWN;

    uint32_t first = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    if (first == 0x0000FEFF) return ENC_UTF32BE;
    if (first == 0xFFFE0000) return ENC_UTF32LE;
    if (first >> 16 == 0xFEFF) return ENC_UTF16BE;
    if (first >> 16 == 0xFFFE) return ENC_UTF16LE;

    uint32_t damagedCount = 0;
    uint32_t nonAsciiCount = 0;
    ptrdiff_t longestSequence = 1;
    while (p < limit) {
        if (damagedCount > 0 && nonAsciiCount > 0) return ENC_UNKNOWN;  // nothing can change it
        if (IsTrail(*p)) {
            ++damagedCount;
            ++p;
            continue;
        }
        // A character cut off by the end is damaged, as it would be with a zero after it.
        const uint8_t* from = p;
        int32_t value;
        p = DecodeStrict(p, limit, &value);
        if (value < 0) {
            ++damagedCount;
            continue;
        }
        ptrdiff_t took = p - from;
        if (value > 0x7F) ++nonAsciiCount;
        longestSequence = std::max(longestSequence, took);
        // Overlong forms of ASCII are tolerated; the replacement for a value above
        // 0x10FFFF needs only 3 bytes and so counts as overlong.
        if (took >= 2 && value >= 0x80 && EncodedLength(value) < static_cast<uint32_t>(took)) {
            ++damagedCount;
        }
    }
    if (damagedCount > 0) return nonAsciiCount == 0 ? ENC_LATIN1_GUESSED : ENC_UNKNOWN;
    return longestSequence == 1 ? ENC_ASCII_GUESSED : ENC_UTF8_GUESSED;
}

// Returns the bytes left as they were: the length when nothing needed swapping, 0 when
// all was swapped, -1 for an odd length. UTF-32 text is swapped by whole 32-bit values,
// so what follows the last whole value stays untouched: a final 16-bit unit without its
// partner (a length of 4n + 2) leaves a remainder of 2; that unit with one more byte (a
// length of 4n + 3) leaves the bytes 4n, 4n + 1 and 4n + 2 as they were, and the
// result is -1 as for any odd length.
int32_t SwapByteOrder(void* start, const void* end, EncodingId encoding) {
    uint8_t* p = static_cast<uint8_t*>(start);
    ptrdiff_t remaining = static_cast<const uint8_t*>(end) - p;

    const uint16_t probe = 0x0102;
    uint8_t firstByte;
    std::memcpy(&firstByte, &probe, 1);
    bool mostSignificantFirst = firstByte == 1;
    bool leastSignificantFirst = firstByte == 2;
    if ((!mostSignificantFirst && !leastSignificantFirst) || encoding == ENC_UNKNOWN) {
        return static_cast<int32_t>(remaining);
    }
    EncodingId foreign16 = mostSignificantFirst ? ENC_UTF16LE : ENC_UTF16BE;
    EncodingId foreign32 = mostSignificantFirst ? ENC_UTF32LE : ENC_UTF32BE;

    if (encoding == foreign16) {
        for (; remaining >= 2; remaining -= 2, p += 2) std::swap(p[0], p[1]);
    } else if (encoding == foreign32) {
        for (; remaining >= 4; remaining -= 4, p += 4) {
            std::swap(p[0], p[3]);
            std::swap(p[1], p[2]);
        }
    } else {
        return static_cast<int32_t>(remaining);
    }
    return remaining > 0 && remaining % 2 != 0 ? -1 : static_cast<int32_t>(remaining);
}

uint32_t BOMLength(EncodingId encoding) {
    switch (encoding) {
        case ENC_UTF8:
            return 3;
        case ENC_UTF16LE:
        case ENC_UTF16BE:
            return 2;
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            return 4;
        default:
            return 0;
    }
}
