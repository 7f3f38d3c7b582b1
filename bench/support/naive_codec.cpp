#include "naive_codec.h"

namespace {

bool IsTrail(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the character at p and its value in *cp; 0 when it is malformed.
size_t DecodeOne(const unsigned char* p, const unsigned char* end, uint32_t* cp) {
    unsigned char lead = p[0];
    size_t length;
    uint32_t value;
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    } else if (lead < 0xC0) {
        return 0;
    } else if (lead < 0xE0) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead < 0xF8) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (!IsTrail(p[i])) {
            return 0;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    *cp = value > 0x10FFFF ? 0xFFFD : value;
    return length;
}

size_t EncodeOne(uint32_t cp, char* out) {
    if (cp > 0x10FFFF) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

const unsigned char* Bytes(const char* s) {
    return reinterpret_cast<const unsigned char*>(s);
}

}  // namespace

size_t NaiveUtf8ToUtf16(const char* source, size_t length, uint16_t* dest) {
    const unsigned char* p = Bytes(source);
    const unsigned char* end = p + length;
    size_t written = 0;
    while (p < end) {
        uint32_t cp;
        size_t used = DecodeOne(p, end, &cp);
        if (used == 0) {
            return kNaiveError;
        }
        p += used;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            dest[written++] = static_cast<uint16_t>(0xD800 | (cp >> 10));
            dest[written++] = static_cast<uint16_t>(0xDC00 | (cp & 0x3FF));
        } else {
            dest[written++] = static_cast<uint16_t>(cp);
        }
    }
    return written;
}

size_t NaiveUtf16ToUtf8(const uint16_t* source, size_t length, char* dest) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        uint32_t cp = source[i];
        if (cp >= 0xD800 && cp < 0xDC00) {
            if (i + 1 == length || source[i + 1] < 0xDC00 || source[i + 1] > 0xDFFF) {
                return kNaiveError;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (source[i + 1] - 0xDC00u);
            ++i;
        }
        written += EncodeOne(cp, dest + written);
    }
    return written;
}

size_t NaiveUtf8ToUtf32(const char* source, size_t length, uint32_t* dest) {
    const unsigned char* p = Bytes(source);
    const unsigned char* end = p + length;
    size_t written = 0;
    while (p < end) {
        size_t used = DecodeOne(p, end, &dest[written]);
        if (used == 0) {
            return kNaiveError;
        }
        p += used;
        ++written;
    }
    return written;
}

size_t NaiveUtf32ToUtf8(const uint32_t* source, size_t length, char* dest) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        written += EncodeOne(source[i], dest + written);
    }
    return written;
}

size_t NaiveLatin1ToUtf8(const uint8_t* source, size_t length, char* dest) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        written += EncodeOne(source[i], dest + written);
    }
    return written;
}

size_t NaiveUtf8ToLatin1(const char* source, size_t length, uint8_t* dest) {
    const unsigned char* p = Bytes(source);
    const unsigned char* end = p + length;
    size_t written = 0;
    while (p < end) {
        uint32_t cp;
        size_t used = DecodeOne(p, end, &cp);
        if (used == 0) {
            return kNaiveError;
        }
        p += used;
        dest[written++] = static_cast<uint8_t>(cp > 0xFF ? 0xBF : cp);
    }
    return written;
}

EncodingId NaiveDetectEncoding(const uint8_t* start, const uint8_t* end) {
    size_t size = static_cast<size_t>(end - start);
    if (size >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) {
        return ENC_UTF8;
    }
    if (size >= 4 && start[0] == 0xFF && start[1] == 0xFE && start[2] == 0 && start[3] == 0) {
        return ENC_UTF32LE;
    }
    if (size >= 4 && start[0] == 0 && start[1] == 0 && start[2] == 0xFE && start[3] == 0xFF) {
        return ENC_UTF32BE;
    }
    if (size >= 2 && start[0] == 0xFF && start[1] == 0xFE) {
        return ENC_UTF16LE;
    }
    if (size >= 2 && start[0] == 0xFE && start[1] == 0xFF) {
        return ENC_UTF16BE;
    }
    if (size <= 3) {
        return ENC_UNKNOWN;
    }
    bool damaged = false;
    bool wide = false;
    const uint8_t* p = start;
    while (p < end) {
        uint32_t cp;
        size_t used = DecodeOne(p, end, &cp);
        if (used == 0) {
            damaged = true;
            ++p;
            continue;
        }
        // Overlong forms hide nothing below 0x80; above it they count as damage.
        static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (used > 1 && cp < kShortest[used] && cp >= 0x80) {
            damaged = true;
        } else if (used > 1 && cp >= 0x80) {
            wide = true;
        }
        p += used;
    }
    if (!damaged) {
        return wide ? ENC_UTF8_GUESSED : ENC_ASCII_GUESSED;
    }
    return wide ? ENC_UNKNOWN : ENC_LATIN1_GUESSED;
}

void NaiveSwap16(uint8_t* start, size_t bytes) {
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        uint8_t first = start[i];
        start[i] = start[i + 1];
        start[i + 1] = first;
    }
}

void NaiveSwap32(uint8_t* start, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        uint8_t b0 = start[i];
        uint8_t b1 = start[i + 1];
        start[i] = start[i + 3];
        start[i + 1] = start[i + 2];
        start[i + 2] = b1;
        start[i + 3] = b0;
    }
}

size_t NaiveUtf8StrLen(const char* s) {
    size_t count = 0;
    for (const unsigned char* p = Bytes(s); *p != 0; ++p) {
        count += !IsTrail(*p);
    }
    return count;
}

size_t NaiveCountBetween(const char* start, const char* end) {
    size_t count = 0;
    const unsigned char* p = Bytes(start);
    const unsigned char* stop = Bytes(end);
    while (p < stop) {
        unsigned char lead = *p;
        p += lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++count;
    }
    return count;
}
