// What an EncodingId says about the bytes of a text, asked in one place.
#ifndef PIPELINE_ENCODING_FACTS_H
#define PIPELINE_ENCODING_FACTS_H

#include <cstdint>

#include "library/frame/ovix.h"

inline bool IsUTF16(EncodingId encoding) {
    return encoding == ENC_UTF16LE || encoding == ENC_UTF16BE;
}

inline bool IsUTF32(EncodingId encoding) {
    return encoding == ENC_UTF32LE || encoding == ENC_UTF32BE;
}

// UTF-8 by its mark or by the whole text's reading.
inline bool IsUTF8(EncodingId encoding) {
    return encoding == ENC_UTF8 || encoding == ENC_UTF8_GUESSED;
}

// The verdicts that a byte order mark gave: the text begins with it.
inline bool HasByteOrderMark(EncodingId encoding) {
    return encoding >= ENC_UTF8 && encoding <= ENC_UTF32BE;
}

// Text that no conversion touches on its way to UTF-8: it is taken as it stands.
inline bool IsTakenAsUTF8(EncodingId type) {
    return !IsUTF16(type) && !IsUTF32(type) && type != ENC_LATIN1_GUESSED;
}

// Bytes of one unit: 2 for UTF-16, 4 for UTF-32, 1 for text read by bytes. A piece that
// is not the last holds whole units, and units are counted from the source's first byte.
inline uint32_t UnitBytes(EncodingId encoding) {
    return IsUTF16(encoding) ? 2 : IsUTF32(encoding) ? 4 : 1;
}

inline bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// U+FFFD in UTF-8: what every ill-formed part of a source becomes.
constexpr uint8_t kReplacementUTF8[] = {0xEF, 0xBF, 0xBD};
constexpr uint32_t kReplacementBytes = sizeof kReplacementUTF8;

#endif
