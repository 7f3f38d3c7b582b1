#include "tools/pipeline/decode/chunked_utf8.h"

#include "library/codec/utf8_bytes.h"

namespace {

bool IsUTF16(EncodingId encoding) {
    return encoding == ENC_UTF16LE || encoding == ENC_UTF16BE;
}

bool IsUTF32(EncodingId encoding) {
    return encoding == ENC_UTF32LE || encoding == ENC_UTF32BE;
}

// Bytes the swapping works on together: a piece never ends inside one.
uint32_t SwapUnit(EncodingId detected) {
    return IsUTF16(detected) ? 2 : IsUTF32(detected) ? 4 : 1;
}

bool IsHighSurrogate(uint16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The unit at `at` as the source holds it.
uint16_t UnitInSourceOrder(const uint8_t* at, EncodingId detected) {
    return detected == ENC_UTF16BE ? static_cast<uint16_t>(at[0] << 8 | at[1])
                                   : static_cast<uint16_t>(at[1] << 8 | at[0]);
}

// Of a text taken as it stands, the part before the last byte among its last four that is
// no trail byte: the character that begins there may go on in the next piece, and even an
// ASCII character takes along a stray trail byte that follows it.
uint32_t WholeCharactersIn(const uint8_t* text, uint32_t length) {
    for (uint32_t back = 1; back <= 4 && back <= length; ++back) {
        if (!ovix::utf8::IsTrail(text[length - back])) return length - back;
    }
    return length;
}

}  // namespace

uint64_t ConvertedRoom(const ChunkedUTF8& settings, uint32_t pieceBytes) {
    // A UTF-16 unit gives at most three bytes, a pair four; a UTF-32 unit four; a single
    // byte what the settings allow.
    const uint64_t bytes = pieceBytes;
    if (IsUTF16(settings.type)) return bytes / 2 * 3 + kTrailingZeros;
    if (IsUTF32(settings.type)) return bytes + kTrailingZeros;
    if (settings.type == ENC_LATIN1_GUESSED) {
        return RoundUp(bytes * settings.options.latin1Growth + kTrailingZeros, 1024);
    }
    return 0;
}

ConvertedPiece ConvertPiece(struct OvixIFace* ovix, const ChunkedUTF8& settings, uint8_t* text,
                            uint32_t length, bool last, uint8_t* out) {
    const EncodingId type = settings.type;
    const uint32_t swapUnit = SwapUnit(settings.detected);
    const uint32_t unit = IsUTF16(type) ? 2 : IsUTF32(type) ? 4 : 1;
    const uint32_t whole = swapUnit > unit ? swapUnit : unit;
    uint32_t taken = last ? length : length - length % whole;
    // A high surrogate waits for its partner in the next piece.
    if (IsUTF16(type) && !last && taken >= 2 &&
        IsHighSurrogate(UnitInSourceOrder(text + taken - 2, settings.detected))) {
        taken -= 2;
    }
    if (swapUnit > 1) ovix->SwapByteOrder(ovix, text, text + taken, settings.detected);
    ConvertedPiece piece{taken, out, 0, false};
    auto* dest = reinterpret_cast<char*>(out);
    const auto room = static_cast<uint32_t>(ConvertedRoom(settings, taken));
    int32_t written = 0;
    if (IsUTF16(type)) {
        auto* units = reinterpret_cast<const uint16_t*>(text);
        const uint32_t count = taken / 2;
        if (settings.options.keepLoneSurrogates) {
            written = UTF16ToUTF8KeepingLoneSurrogates(ovix, units, count, dest, room);
        } else {
            const uint16_t* stop = nullptr;
            written = ovix->UTF16ToUTF8(ovix, units, count, dest, room, &stop);
            if (written >= 0 && stop != units + count) written = -1;
        }
    } else if (IsUTF32(type)) {
        if (settings.prepareUTF32 != nullptr) settings.prepareUTF32(text, taken - taken % 4);
        written = ovix->UTF32ToUTF8(ovix, reinterpret_cast<const uint32_t*>(text), taken / 4, dest,
                                    room, nullptr);
    } else if (type == ENC_LATIN1_GUESSED) {
        written = ovix->Latin1ToUTF8(ovix, text, taken, dest, room, settings.options.latin1Hook);
    } else {
        if (settings.wholeCharacters && !last) {
            piece.taken = WholeCharactersIn(text, taken > kDecoderReach ? taken - kDecoderReach : 0);
        }
        piece.utf8 = text;
        piece.length = piece.taken;
        return piece;
    }
    if (written < 0) {
        piece.failed = true;
    } else {
        piece.length = static_cast<uint32_t>(written);
    }
    return piece;
}
