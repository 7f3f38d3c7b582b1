#include "tools/transcoder/wellformed_utf8.h"

#include <cstring>

#include "platform/exec/exec.h"

namespace {

constexpr uint8_t kReplacementUTF8[] = {0xEF, 0xBF, 0xBD};
constexpr uint32_t kReplacementLength = sizeof kReplacementUTF8;
// Pieces repaired at a time: the library wants room for three bytes out per byte in, and
// a whole text's worth of that could be more than a 32-bit buffer holds.
constexpr uint32_t kRepairPiece = 64 * 1024;

bool IsEncodedSurrogate(const uint8_t* at) {
    return at[0] == 0xED && at[1] >= 0xA0 && at[1] <= 0xBF && at[2] >= 0x80 && at[2] <= 0xBF;
}

uint32_t SequenceLength(uint8_t lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

uint64_t SourceOffsetOf(const uint8_t* text, uint64_t utf8Offset, const SourceLayout& layout) {
    if (layout.unitBytes == 0) return layout.markLength + utf8Offset;
    uint64_t units = 0;
    for (uint64_t at = 0; at < utf8Offset;) {
        const uint32_t length = SequenceLength(text[at]);
        // Only a 4-byte character took a surrogate pair in UTF-16.
        units += length == 4 && layout.unitBytes == 2 ? 2 : 1;
        at += length;
    }
    return layout.markLength + units * layout.unitBytes;
}

uint32_t CutUnitBytes(const SourceLayout& layout) {
    return layout.unitBytes >= 2 ? layout.sourceBytes % layout.unitBytes : 0;
}

void MarkUTF32BeyondRange(TextBuffer* buffer) {
    constexpr uint32_t kLastCodePoint = 0x10FFFF;
    constexpr uint32_t kLoneSurrogate = 0xDFFF;
    const uint32_t count = buffer->size / 4;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t value;
        std::memcpy(&value, buffer->text + 4 * i, sizeof value);
        if (value <= kLastCodePoint) continue;
        std::memcpy(buffer->text + 4 * i, &kLoneSurrogate, sizeof kLoneSurrogate);
    }
}

void ReplaceLoneSurrogates(TextBuffer* buffer, const SourceLayout& layout, SourceDamage* damage) {
    if (layout.unitBytes < 2) return;
    uint64_t count = 0;
    uint64_t first = 0;
    // The text came from the library's encoder, so every lead byte has all its trail
    // bytes and each 0xED begins a character: the search can jump from one to the next.
    uint8_t* const end = buffer->text + buffer->size;
    for (uint8_t* position = buffer->text; end - position >= 3;) {
        position = static_cast<uint8_t*>(std::memchr(position, 0xED, end - position - 2));
        if (position == nullptr) break;
        if (IsEncodedSurrogate(position)) {
            if (count++ == 0) first = SourceOffsetOf(buffer->text, position - buffer->text, layout);
            std::memcpy(position, kReplacementUTF8, kReplacementLength);
        }
        position += SequenceLength(*position);
    }
    damage->Add(count, first);
}

bool RepairUTF8(struct OvixWellFormedIFace* wellFormed, TextBuffer* buffer,
                const SourceLayout& layout, SourceDamage* damage) {
    const char* text = reinterpret_cast<const char*>(buffer->text);
    uint64_t first = UINT64_MAX;
    const uint64_t illFormed =
        wellFormed->UTF8CountIllFormed(wellFormed, text, buffer->size, &first);
    const uint32_t cut = CutUnitBytes(layout);
    if (illFormed == 0 && cut == 0) return true;

    // A subpart of one byte grows by two, longer ones by less.
    const uint64_t capacity = uint64_t{buffer->size} + 2 * illFormed + kReplacementLength;
    TextBuffer repaired = AllocateText(capacity + kTrailingZeros);
    auto* piece =
        static_cast<char*>(AllocVec(kReplacementLength * (kRepairPiece + 3), MEMF_PUBLIC));
    if (repaired.block == nullptr || piece == nullptr) {
        ReleaseText(&repaired);
        FreeVec(piece);
        return false;
    }
    char* dest = reinterpret_cast<char*>(repaired.text);
    uint64_t written = 0;
    struct UTF8Scan scan;
    wellFormed->UTF8ScanBegin(wellFormed, &scan);
    for (uint32_t at = 0; at < buffer->size; at += kRepairPiece) {
        const uint32_t length = buffer->size - at < kRepairPiece ? buffer->size - at : kRepairPiece;
        const size_t out = wellFormed->UTF8ScanRepair(wellFormed, &scan, text + at, length, piece);
        // Never more than the count allowed for; the text stays whole when it would be.
        if (written + out > capacity - kReplacementLength) {
            ReleaseText(&repaired);
            FreeVec(piece);
            return false;
        }
        std::memcpy(dest + written, piece, out);
        written += out;
    }
    const size_t end = wellFormed->UTF8ScanEnd(wellFormed, &scan, piece);
    std::memcpy(dest + written, piece, end);
    written += end;
    FreeVec(piece);
    if (illFormed != 0) damage->Add(illFormed, SourceOffsetOf(buffer->text, first, layout));
    if (cut != 0) {
        std::memcpy(dest + written, kReplacementUTF8, kReplacementLength);
        written += kReplacementLength;
        damage->Add(1, uint64_t{layout.markLength} + layout.sourceBytes - cut);
    }
    ReleaseText(buffer);
    repaired.size = static_cast<uint32_t>(written);
    *buffer = repaired;
    return true;
}
