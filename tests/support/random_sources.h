// Random source files of every kind a program may meet: UTF-8 with and without its mark,
// UTF-16 and UTF-32 of both orders behind their marks, single-byte text, and each of them
// damaged (stray and doubled lead bytes, broken and overlong sequences, lone surrogates,
// values beyond U+10FFFF, a last unit cut short, zero bytes). Small pieces of every
// length of character sit side by side, so that a chunk's edge falls on each byte of each.
#ifndef TESTS_SUPPORT_RANDOM_SOURCES_H
#define TESTS_SUPPORT_RANDOM_SOURCES_H

#include <cstdint>
#include <random>
#include <string>

#include "tests/reference/byte_order.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf8_encode.h"

namespace random_sources {

enum class Kind { kUTF8, kUTF8Marked, kUTF16LE, kUTF16BE, kUTF32LE, kUTF32BE, kSingleByte };
constexpr int kKinds = 7;

// A code point of a random length class, now and then a surrogate or beyond U+10FFFF
// when `damage` is asked for.
inline uint32_t RandomCodePoint(std::mt19937& random, bool damage) {
    static const uint32_t samples[] = {'a',    ' ',    '\n',    0xE9,    0x3B1,   0x5D0,
                                       0x20AC, 0x4E2D, 0xFFFD,  0xFEFF,  0x1F600, 0x10348,
                                       0x10FFFF, 0x80, 0x7FF,   0x800,   0xFFFF,  0x10000};
    const uint32_t pick = random() % 40;
    if (damage && pick == 0) return 0xD800 + random() % 0x800;  // a surrogate alone
    if (damage && pick == 1) return 0x110000 + random() % 0x1000;
    if (pick < 20) return samples[random() % (sizeof samples / sizeof samples[0])];
    return 0x20 + random() % 0x5F;
}

// Bytes that damage UTF-8: stray trails, doubled leads, broken sequences, overlong forms
// of ASCII and of higher values, bytes that never occur, zero bytes.
inline std::string UTF8Damage(std::mt19937& random) {
    static const char* const pieces[] = {"\x80", "\xBF", "\xC3\xC3\xA9", "\xE2\x82", "\xF0\x9F\x98",
                                         "\xC1\x81", "\xE0\x82\xA9", "\xF8", "\xFF", "\xC0\x80",
                                         "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF4\xF4\xF4\xF4"};
    const uint32_t pick = random() % (sizeof pieces / sizeof pieces[0] + 1);
    if (pick == sizeof pieces / sizeof pieces[0]) return std::string(1, '\0');
    return pieces[pick];
}

inline std::string RandomUTF8(std::mt19937& random, size_t characters, bool damage) {
    std::string text;
    for (size_t i = 0; i < characters; ++i) {
        if (damage && random() % 12 == 0) {
            text += UTF8Damage(random);
            continue;
        }
        char bytes[4];
        uint32_t cp = RandomCodePoint(random, false);
        text.append(bytes, reference::WriteUTF8(cp, bytes));
    }
    return text;
}

// A source of the kind, about `characters` characters long.
inline std::string RandomSource(std::mt19937& random, Kind kind, size_t characters, bool damage) {
    using reference::ByteOrder;
    std::string bytes;
    switch (kind) {
        case Kind::kUTF8:
            return RandomUTF8(random, characters, damage);
        case Kind::kUTF8Marked:
            return "\xEF\xBB\xBF" + RandomUTF8(random, characters, damage);
        case Kind::kSingleByte:
            for (size_t i = 0; i < characters; ++i) {
                const uint32_t pick = random() % 4;
                bytes.push_back(static_cast<char>(pick == 0 ? 0x80 + random() % 0x80
                                                            : 0x20 + random() % 0x5F));
            }
            if (damage) bytes.push_back('\0');
            return bytes;
        default:
            break;
    }
    const bool utf16 = kind == Kind::kUTF16LE || kind == Kind::kUTF16BE;
    const ByteOrder order =
        kind == Kind::kUTF16LE || kind == Kind::kUTF32LE ? ByteOrder::Little : ByteOrder::Big;
    reference::AppendUnit(bytes, 0xFEFF, utf16 ? 2 : 4, order);
    for (size_t i = 0; i < characters; ++i) {
        const uint32_t cp = RandomCodePoint(random, damage);
        if (utf16) {
            if (cp > 0x10FFFF) continue;
            reference::AppendUTF16(bytes, cp, order);
        } else {
            reference::AppendUnit(bytes, cp, 4, order);
        }
    }
    // A last unit cut short.
    if (damage && random() % 2 == 0) bytes.push_back('\x41');
    return bytes;
}

// The source with a zero unit (a zero byte in UTF-8 and single-byte text) put in at a
// random place behind the byte order mark, on a unit's edge: where counts that stop at
// the first zero stop.
inline std::string WithZeroUnit(std::mt19937& random, Kind kind, std::string source) {
    const size_t unit = kind == Kind::kUTF16LE || kind == Kind::kUTF16BE   ? 2
                        : kind == Kind::kUTF32LE || kind == Kind::kUTF32BE ? 4
                                                                           : 1;
    const size_t mark = kind == Kind::kUTF8Marked ? 3 : unit == 1 ? 0 : unit;
    const size_t units = (source.size() - mark) / unit;
    const size_t at = mark + (units == 0 ? 0 : random() % (units + 1)) * unit;
    source.insert(at, std::string(unit, '\0'));
    return source;
}

}  // namespace random_sources

#endif
