// UTF-8 byte classes, the rule that finds where decoding begins when a position lies
// inside a character, and the strict one-character decoder. One definition serves the
// primitives, the buffer transcoders, detection and the string operations.
#ifndef OVIX_CODEC_UTF8_BYTES_H
#define OVIX_CODEC_UTF8_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ovix::utf8 {

constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr uint32_t kReplacement = 0xFFFD;

constexpr bool IsSingle(uint8_t byte) {
    return byte < 0x80;
}
constexpr bool IsTrail(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}
// Both top bits set: ends the backward scan of resynchronisation, 0xF8-0xFF included.
constexpr bool IsLead(uint8_t byte) {
    return byte >= 0xC0;
}
// Could begin a character of at most 4 bytes as a lead: 0xC0-0xF7.
constexpr bool IsValidLead(uint8_t byte) {
    return byte >= 0xC0 && byte < 0xF8;
}

// For a valid lead byte only.
constexpr unsigned TrailBytesAfter(uint8_t lead) {
    return lead < 0xE0 ? 1u : lead < 0xF0 ? 2u : 3u;
}
constexpr uint32_t LeadBits(uint8_t lead) {
    return lead & (0x7Fu >> (TrailBytesAfter(lead) + 1));
}
constexpr uint32_t AddTrail(uint32_t value, uint8_t trail) {
    return value << 6 | (trail & 0x3Fu);
}

// Bytes of the shortest form; negative values count as 1.
constexpr uint32_t EncodedLength(int64_t value) {
    return value < 0x80 ? 1u : value < 0x800 ? 2u : value < 0x10000 ? 3u : 4u;
}

inline const uint8_t* Bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}
inline char* Text(const uint8_t* bytes) {
    return const_cast<char*>(reinterpret_cast<const char*>(bytes));
}

// The nearest lead byte among the 3 bytes before `at`, or null when there is none:
// single bytes do not stop the scan, since resynchronisation looks only for a lead. A
// non-null `floor` is where readable text begins; the scan never reads before it.
inline const uint8_t* FindLeadBefore(const uint8_t* at, const uint8_t* floor = nullptr) {
    const uint8_t* p = at;
    for (int steps = 0; steps < 3; ++steps) {
        if (p == floor) return nullptr;
        if (IsLead(*--p)) return p;
    }
    return nullptr;
}

struct Resynchronised {
    // Where decoding begins. On failure: 4 bytes before the start when no lead byte was
    // found, or the byte after the fourth trail byte that followed it.
    const uint8_t* position;
    bool found;
};

// A start on a trail byte steps back to a lead byte (FindLeadBefore), then forward past
// that lead and at most 4 trail bytes: the character that holds the start is skipped and
// decoding may begin before the start. Without a `floor` the 3 bytes before the start
// must be readable; with one, a lead that lies before it is not found. A non-null
// `limit` ends the forward scan without reading at or past it.
inline Resynchronised Resynchronise(const uint8_t* start, const uint8_t* limit,
                                    const uint8_t* floor = nullptr) {
    if (!IsTrail(*start)) return {start, true};
    const uint8_t* lead = FindLeadBefore(start, floor);
    if (lead == nullptr) return {start - 4, false};
    const uint8_t* p = lead + 1;
    for (int trails = 1; p != limit && IsTrail(*p); ++trails, ++p) {
        if (trails == 4) return {p + 1, false};
    }
    return {p, true};
}

// Strict decoder results besides values.
constexpr int32_t kStrayTrail = -1;
constexpr int32_t kInvalidLead = -2;
constexpr int32_t kBrokenSequence = -3;

// One character from `p` without resynchronisation: the value (above 0x10FFFF replaced)
// or an error, and the position after the bytes used; a byte that breaks a sequence has
// been passed. A non-null `limit` is an exclusive bound for trail bytes: a character cut
// off by it is a broken sequence and decoding stops at the limit.
inline const uint8_t* DecodeStrict(const uint8_t* p, const uint8_t* limit, int32_t* value) {
    uint8_t lead = *p++;
    if (IsSingle(lead)) {
        *value = lead;
        return p;
    }
    if (!IsValidLead(lead)) {
        *value = IsTrail(lead) ? kStrayTrail : kInvalidLead;
        return p;
    }
    uint32_t decoded = LeadBits(lead);
    for (unsigned n = TrailBytesAfter(lead); n > 0; --n) {
        if (p == limit) {
            *value = kBrokenSequence;
            return p;
        }
        uint8_t trail = *p++;
        if (!IsTrail(trail)) {
            *value = kBrokenSequence;
            return p;
        }
        decoded = AddTrail(decoded, trail);
    }
    *value = static_cast<int32_t>(decoded > kLastCodePoint ? kReplacement : decoded);
    return p;
}

// Leading bytes below 0x80, at most `count`.
inline size_t AsciiPrefix(const uint8_t* p, size_t count) {
    size_t n = 0;
    for (; count - n >= 8; n += 8) {
        uint64_t word;
        std::memcpy(&word, p + n, sizeof word);
        if (word & 0x8080808080808080u) break;
    }
    while (n < count && IsSingle(p[n])) ++n;
    return n;
}

}  // namespace ovix::utf8

#endif
