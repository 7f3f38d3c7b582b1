/*
 * Gathers decoded pieces into one text. The first piece is only remembered. A second piece makes
 * the first and every later piece be copied into a growing buffer with zero bytes behind.
 * GatheredWhole hands out either form as a view without a block, and ReleaseGathered frees the
 * copy.
 */
#include "tools/pipeline/sink/gathered_text.h"

#include <cstring>

namespace {

bool Join(GatheredText* gathered, const uint8_t* text, uint32_t length) {
    TextBuffer& joined = gathered->joined;
    const uint64_t size = uint64_t{joined.size} + length;
    if (size + kTrailingZeros > gathered->room) {
        // Doubling keeps the number of regrowths small: a joined size of 100 bytes asks for 2 ×
        // (100 + kTrailingZeros) bytes of room.
        const uint64_t room = 2 * (size + kTrailingZeros);
        TextBuffer grown = AllocateText(room);
        if (grown.block == nullptr) return false;
        if (joined.size != 0) std::memcpy(grown.text, joined.text, joined.size);
        grown.size = joined.size;
        ReleaseText(&joined);
        joined = grown;
        gathered->room = room;
    }
    std::memcpy(joined.text + joined.size, text, length);
    joined.size = static_cast<uint32_t>(size);
    // The zeros are written again behind every join, so the trailing zeros hold after each piece.
    std::memset(joined.text + joined.size, 0, kTrailingZeros);
    return true;
}

}  // namespace

StageAnswer Gather(GatheredText* gathered, const DecodedPiece& piece) {
    // Nothing held yet: the piece is kept by reference, not copied.
    if (gathered->first.text == nullptr && gathered->joined.block == nullptr) {
        gathered->first = piece;
        return Answer(Status::kGoing, piece.length);
    }
    // The first piece stays as it is while the second is made: copied before it goes.
    if (gathered->first.text != nullptr) {
        const DecodedPiece first = gathered->first;
        gathered->first = DecodedPiece{};
        // Summed in 64 bits so that the 32-bit size, the front guard and the trailing zeros cannot
        // overflow.
        if (uint64_t{first.length} + piece.length > UINT32_MAX - kFrontGuard - kTrailingZeros ||
            !Join(gathered, first.text, first.length)) {
            return Answer(Status::kNoMemory);
        }
    }
    if (uint64_t{gathered->joined.size} + piece.length > UINT32_MAX - kFrontGuard - kTrailingZeros ||
        !Join(gathered, piece.text, piece.length)) {
        return Answer(Status::kNoMemory);
    }
    return Answer(Status::kGoing, piece.length);
}

TextBuffer GatheredWhole(const GatheredText& gathered) {
    // The block stays null: the caller gets a view and owns nothing to release.
    if (gathered.joined.block != nullptr) return TextBuffer{nullptr, gathered.joined.text, gathered.joined.size};
    return TextBuffer{nullptr, const_cast<uint8_t*>(gathered.first.text), gathered.first.length};
}

void ReleaseGathered(GatheredText* gathered) {
    ReleaseText(&gathered->joined);
    *gathered = GatheredText{};
}
