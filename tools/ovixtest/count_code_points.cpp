#include "tools/ovixtest/count_code_points.h"

#include <charconv>
#include <cstring>

#include "platform/dos/dos_print.hpp"
#include "tools/pipeline/encoding_facts.h"
#include "tools/pipeline/pump.h"

namespace {

// Counted up to the first zero unit.
uint32_t CountUpToZero(struct OvixIFace* ovix, const uint8_t* start, EncodingId encoding) {
    switch (encoding) {
        case ENC_UTF8:
        case ENC_UTF8_GUESSED:
            return static_cast<uint32_t>(
                ovix->UTF8StrLen(ovix, reinterpret_cast<const char*>(start)));
        case ENC_UTF16LE:
        case ENC_UTF16BE:
            return static_cast<uint32_t>(
                ovix->UTF16StrLen(ovix, reinterpret_cast<const uint16_t*>(start)));
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            return static_cast<uint32_t>(
                ovix->UTF32StrLen(ovix, reinterpret_cast<const uint32_t*>(start)));
        default:
            return static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(start)));
    }
}

// The count of [text, text + length) alone: the bytes behind it are zero for the count
// and put back after it.
uint32_t CountPart(struct OvixIFace* ovix, uint8_t* text, uint32_t length, EncodingId encoding) {
    uint8_t saved[kTrailingZeros];
    std::memcpy(saved, text + length, kTrailingZeros);
    std::memset(text + length, 0, kTrailingZeros);
    const uint32_t count = CountUpToZero(ovix, text, encoding);
    std::memcpy(text + length, saved, kTrailingZeros);
    return count;
}

// The offset of the first zero unit among the whole units of the piece, or its length.
uint32_t FirstZeroUnit(const uint8_t* text, uint32_t length, uint32_t unit) {
    const uint32_t whole = length - length % unit;
    for (uint32_t at = 0; at < whole; at += unit) {
        uint32_t value = 0;
        std::memcpy(&value, text + at, unit);
        if (value == 0) return at;
    }
    return length;
}

}  // namespace

StageAnswer CountCodePoints(struct OvixIFace* ovix, SourcePieces* pieces, TextCount* count) {
    *count = TextCount{};
    const EncodingId encoding = pieces->encoding;
    const uint32_t unit = UnitBytes(encoding);
    uint64_t counted = 0;
    return PumpUnits(pieces, [&](const DecodedPiece& piece) {
        const uint32_t zero = FirstZeroUnit(piece.text, piece.length, unit);
        if (zero < piece.length) {
            count->codePoints += CountPart(ovix, piece.text, zero, encoding);
            count->zeroInside = true;
            count->zeroFirst = counted == 0 && zero == 0;
            return Answer(Status::kEnded, zero);
        }
        // The last piece's last bytes, short of a unit, are read with the zero bytes
        // behind them, as the whole text's are.
        if (piece.last) {
            count->codePoints += CountUpToZero(ovix, piece.text, encoding);
            return Answer(Status::kEnded, piece.length);
        }
        count->codePoints += CountPart(ovix, piece.text, piece.length, encoding);
        counted += piece.length;
        return Answer(Status::kGoing, piece.length);
    });
}

void PrintCount(const char* file, uint64_t codePoints) {
    if (codePoints <= INT32_MAX) {
        Printf("Number of code points in source (\"%s\"): %ld\n", file,
               static_cast<int32_t>(codePoints));
        return;
    }
    char digits[24] = {};
    std::to_chars(digits, digits + sizeof digits - 1, codePoints);
    Printf("Number of code points in source (\"%s\"): %s\n", file, digits);
}
