// Naming a buffer's encoding, its byte order mark, and bringing it into machine order.
#include <cstring>

#include "library/frame/ovix.h"
#include "library/kernels/byte_swap.h"
#include "library/kernels/detect.h"
#include "library/kernels/level.h"

using namespace ovix::kernels;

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

    return DetectByContent(ActiveKernelLevel(), p, limit);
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

    // An end below the start swaps nothing and is returned as it is.
    if (encoding == foreign16) {
        if (remaining > 0) {
            SwapUnits16(ActiveKernelLevel(), p, static_cast<size_t>(remaining) / 2);
            remaining %= 2;
        }
    } else if (encoding == foreign32) {
        if (remaining > 0) {
            SwapUnits32(ActiveKernelLevel(), p, static_cast<size_t>(remaining) / 4);
            remaining %= 4;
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
