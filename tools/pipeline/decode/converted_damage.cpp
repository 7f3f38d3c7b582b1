#include "tools/pipeline/decode/converted_damage.h"

#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "tools/pipeline/encoding_facts.h"

namespace {

bool IsEncodedSurrogate(const uint8_t* at) {
    return at[0] == 0xED && at[1] >= 0xA0 && at[1] <= 0xBF && at[2] >= 0x80 && at[2] <= 0xBF;
}

// The encoders' output: every character begins with a single byte or a valid lead.
uint32_t SequenceLength(uint8_t lead) {
    return ovix::utf8::IsSingle(lead) ? 1 : 1 + ovix::utf8::TrailBytesAfter(lead);
}

}  // namespace

uint64_t SourceOffsetOf(const uint8_t* text, uint64_t utf8Offset, uint32_t unitBytes) {
    uint64_t units = 0;
    for (uint64_t at = 0; at < utf8Offset;) {
        const uint32_t length = SequenceLength(text[at]);
        // Only a 4-byte character took a surrogate pair in UTF-16.
        units += length == 4 && unitBytes == 2 ? 2 : 1;
        at += length;
    }
    return units * unitBytes;
}

void MarkUTF32BeyondRange(uint8_t* units, uint32_t length) {
    constexpr uint32_t kLastCodePoint = 0x10FFFF;
    constexpr uint32_t kLoneSurrogate = 0xDFFF;
    for (uint32_t at = 0; at + 4 <= length; at += 4) {
        uint32_t value;
        std::memcpy(&value, units + at, sizeof value);
        if (value > kLastCodePoint) std::memcpy(units + at, &kLoneSurrogate, sizeof value);
    }
}

int32_t UTF16ToUTF8KeepingLoneSurrogates(struct OvixIFace* ovix, const uint16_t* units,
                                         uint32_t unitCount, char* dest, uint32_t room) {
    const uint16_t* end = units + unitCount;
    uint32_t written = 0;
    for (const uint16_t* p = units;;) {
        const uint16_t* stop = nullptr;
        const int32_t converted = ovix->UTF16ToUTF8(ovix, p, static_cast<uint32_t>(end - p),
                                                    dest + written, room - written, &stop);
        if (converted < 0 || stop == nullptr || stop < p || stop > end) return -1;
        written += static_cast<uint32_t>(converted);
        if (stop == end) return static_cast<int32_t>(written);
        const uint16_t* lone = nullptr;
        if (stop > p && IsHighSurrogate(stop[-1])) {
            lone = stop - 1;
        } else if (stop + 1 == end && IsHighSurrogate(*stop)) {
            lone = stop;
        }
        if (lone == nullptr || room - written < 3) return -1;
        dest[written++] = static_cast<char>(0xE0 | (*lone >> 12));
        dest[written++] = static_cast<char>(0x80 | ((*lone >> 6) & 0x3F));
        dest[written++] = static_cast<char>(0x80 | (*lone & 0x3F));
        p = lone + 1;
    }
}

Damage ReplaceLoneSurrogates(uint8_t* text, uint32_t length, uint32_t unitBytes) {
    Damage damage;
    // The text came from the library's encoder, so every lead byte has all its trail
    // bytes and each 0xED begins a character: the search can jump from one to the next.
    uint8_t* const end = text + length;
    for (uint8_t* position = text; end - position >= 3;) {
        position = static_cast<uint8_t*>(std::memchr(position, 0xED, end - position - 2));
        if (position == nullptr) break;
        if (IsEncodedSurrogate(position)) {
            // The first one's place is counted once: counting it for each would walk the
            // text again for every surrogate.
            const uint64_t offset =
                damage.count == 0 ? SourceOffsetOf(text, position - text, unitBytes) : UINT64_MAX;
            damage.Add(1, offset);
            std::memcpy(position, kReplacementUTF8, kReplacementBytes);
        }
        position += SequenceLength(*position);
    }
    return damage;
}

uint32_t FirstReplacement(const uint8_t* text, uint32_t length) {
    uint32_t at = 0;
    while (at + 3 <= length && std::memcmp(text + at, kReplacementUTF8, 3) != 0) ++at;
    return at + 3 <= length ? at : length;
}
