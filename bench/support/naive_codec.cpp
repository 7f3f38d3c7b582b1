/*
 * Reference converters between UTF-8, UTF-16, UTF-32 and Latin-1, plus an encoding detector, byte
 * swappers and UTF-8 character counters, all built on the tests' reference decoder and encoder.
 * DecodeOne and EncodeOne wrap those routines so that values beyond the code space come out as
 * U+FFFD. Every decoding path stops with kNaiveError at the first sequence DecodeOne rejects. No
 * converter is given the destination size, so callers must provide room for the worst case.
 */
#include "bench/support/naive_codec.h"

#include "tests/reference/code_space.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf8_bytes.h"
#include "tests/reference/utf8_decode.h"
#include "tests/reference/utf8_encode.h"

namespace {

// Length of the character at p and its value in *cp, a value beyond the code space as
// U+FFFD the way the library reads it; 0 when it is malformed.
size_t DecodeOne(const unsigned char* p, const unsigned char* end, uint32_t* cp) {
    size_t length = reference::DecodeUTF8(p, end, cp);
    // Only a decoded character is replaced; a malformed one keeps its zero length, which the
    // callers test.
    if (length > 0) *cp = reference::ReplaceBeyondCodeSpace(*cp);
    return length;
}

// A value beyond the code space is written as U+FFFD, as the library writes it.
size_t EncodeOne(uint32_t cp, char* out) {
    return reference::WriteUTF8(reference::ReplaceBeyondCodeSpace(cp), out);
}

const unsigned char* Bytes(const char* s) {
    return reinterpret_cast<const unsigned char*>(s);
}

}  // namespace

size_t NaiveUTF8ToUTF16(const char* source, size_t length, uint16_t* dest) {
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
        written += reference::WriteUTF16(cp, dest + written);
    }
    return written;
}

size_t NaiveUTF16ToUTF8(const uint16_t* source, size_t length, char* dest) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        uint32_t cp = source[i];
        if (reference::IsHighSurrogate(cp)) {
            // A high surrogate at the end of the input, or before anything but a low surrogate,
            // fails the whole conversion.
            if (i + 1 == length || !reference::IsLowSurrogate(source[i + 1])) {
                return kNaiveError;
            }
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (source[i + 1] - 0xDC00u);
            ++i;
        }
        written += EncodeOne(cp, dest + written);
    }
    return written;
}

size_t NaiveUTF8ToUTF32(const char* source, size_t length, uint32_t* dest) {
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

size_t NaiveUTF32ToUTF8(const uint32_t* source, size_t length, char* dest) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        written += EncodeOne(source[i], dest + written);
    }
    return written;
}

size_t NaiveLatin1ToUTF8(const uint8_t* source, size_t length, char* dest) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        // A Latin-1 byte is its own code point, so below 0x80 it takes one UTF-8 byte and above
        // that two.
        written += EncodeOne(source[i], dest + written);
    }
    return written;
}

size_t NaiveUTF8ToLatin1(const char* source, size_t length, uint8_t* dest) {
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
    // The UTF-32LE mark FF FE 00 00 must be tested before the UTF-16LE mark FF FE, which is its
    // prefix and would otherwise claim it.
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
    // Without a mark, inputs of three bytes or fewer are not scanned.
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
            // A malformed byte is skipped on its own so that the rest is still scanned for valid
            // multi-byte characters.
            ++p;
            continue;
        }
        // Overlong forms hide nothing below 0x80; above it they count as damage.
        static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // used indexes kShortest: a three-byte form decoding to 0x80 is below kShortest[3] = 0x800
        // and counts as damage, while one decoding to 0x900 marks the text as wide.
        if (used > 1 && cp < kShortest[used] && cp >= 0x80) {
            damaged = true;
        } else if (used > 1 && cp >= 0x80) {
            wide = true;
        }
        p += used;
    }
    // A clean text with multi-byte characters is UTF-8 and one without them is ASCII; damage
    // without any valid multi-byte character suggests Latin-1, and damage alongside one gives
    // unknown.
    if (!damaged) {
        return wide ? ENC_UTF8_GUESSED : ENC_ASCII_GUESSED;
    }
    return wide ? ENC_UNKNOWN : ENC_LATIN1_GUESSED;
}

void NaiveSwap16(uint8_t* start, size_t bytes) {
    // A trailing odd byte is left as it is; NaiveSwap32 likewise leaves the last one to three
    // bytes alone.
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

size_t NaiveUTF8StrLen(const char* s) {
    size_t count = 0;
    for (const unsigned char* p = Bytes(s); *p != 0; ++p) {
        // For example, C3 A9 adds 1, since only C3 is not a trail byte.
        count += !reference::IsUTF8Trail(*p);
    }
    return count;
}

size_t NaiveCountBetween(const char* start, const char* end) {
    size_t count = 0;
    const unsigned char* p = Bytes(start);
    const unsigned char* stop = Bytes(end);
    while (p < stop) {
        unsigned char lead = *p;
        // The step comes from the lead byte alone, without checking the trail bytes: "a" followed
        // by E4 B8 AD counts 2 after steps of 1 and 3, and a stray trail byte steps 1.
        p += lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++count;
    }
    return count;
}
