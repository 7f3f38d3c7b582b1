// Bringing a file's text of any detected encoding to UTF-8.
#include "tools/pipeline/decode/make_utf8.h"

#include <cstring>

#include "platform/dos/dos_print.hpp"

namespace {

// Relies on the enum's order, where UTF-8 through UTF-32 BE come before the guessed encodings,
// which never count here.
bool HasByteOrderMark(EncodingId encoding) {
    return encoding >= ENC_UTF8 && encoding <= ENC_UTF32BE;
}

bool IsHighSurrogate(uint16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

// Calls the library's conversion again and again on the units left: each time it stops early, the
// lone high surrogate is written by hand and the next call starts just after it. For example,
// 0xD83D is written as ED A0 BD.
int32_t UTF16ToUTF8KeepingLoneSurrogates(struct OvixIFace* ovix, const uint16_t* units,
                                         uint32_t unitCount, char* dest, uint32_t room) {
    const uint16_t* end = units + unitCount;
    uint32_t written = 0;
    for (const uint16_t* p = units;;) {
        const uint16_t* stop = nullptr;
        const int32_t converted = ovix->UTF16ToUTF8(ovix, p, static_cast<uint32_t>(end - p),
                                                    dest + written, room - written, &stop);
        // A failed call, or a stop that is missing or outside the units just handed over, fails
        // the whole conversion.
        if (converted < 0 || stop == nullptr || stop < p || stop > end) return -1;
        written += static_cast<uint32_t>(converted);
        if (stop == end) return static_cast<int32_t>(written);
        const uint16_t* lone = nullptr;
        // Only a stop just behind a high surrogate, or at a high surrogate that is the last unit,
        // is taken as a lone surrogate; any other early stop fails.
        if (stop > p && IsHighSurrogate(stop[-1])) {
            lone = stop - 1;
        } else if (stop + 1 == end && IsHighSurrogate(*stop)) {
            lone = stop;
        }
        // The three bytes need room in `dest`; without it the result is -1.
        if (lone == nullptr || room - written < 3) return -1;
        dest[written++] = static_cast<char>(0xE0 | (*lone >> 12));
        dest[written++] = static_cast<char>(0x80 | ((*lone >> 6) & 0x3F));
        dest[written++] = static_cast<char>(0x80 | (*lone & 0x3F));
        // The unit behind the surrogate is converted by the next call.
        p = lone + 1;
    }
}

namespace {

// UTF-16 and single-byte text grow into a new buffer; its length, or -1.
int32_t ConvertIntoNewBuffer(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding,
                             const UTF8Options& options) {
    // A UTF-16 unit gives at most 3 bytes for its 2, so 2 per byte suffices; a single byte grows
    // by what the map allows.
    uint64_t growth = encoding == ENC_LATIN1_GUESSED ? options.latin1Growth : 2;
    // For example, 1000 UTF-16 bytes need 2000 plus the zero bytes, rounded up to a multiple of
    // 1024.
    uint64_t capacity = RoundUp(growth * buffer->size + kTrailingZeros, 1024);
    // The zero bytes behind the text fit even when the conversion fills the capacity.
    TextBuffer converted = AllocateText(capacity + kTrailingZeros);
    if (converted.block == nullptr) return -1;
    char* dest = reinterpret_cast<char*>(converted.text);
    int32_t written;
    SayConversion(encoding, options);
    if (encoding == ENC_LATIN1_GUESSED) {
        written = ovix->Latin1ToUTF8(ovix, buffer->text, buffer->size, dest,
                                     static_cast<uint32_t>(capacity), options.latin1Hook);
    } else {
        // A conversion that stops before the end (at a lone high surrogate) would pass
        // on part of the file as if it were all of it: that is a failure too.
        auto* units = reinterpret_cast<const uint16_t*>(buffer->text);
        // An odd last byte is left out of the unit count.
        uint32_t unitCount = buffer->size / 2;
        const uint16_t* stop = nullptr;
        // This room never exceeds the rounded capacity, so the conversion stays inside the new
        // buffer.
        uint64_t room = 2 * uint64_t{buffer->size} + kTrailingZeros;
        if (options.keepLoneSurrogates) {
            written = UTF16ToUTF8KeepingLoneSurrogates(ovix, units, unitCount, dest,
                                                       static_cast<uint32_t>(room));
        } else {
            written =
                ovix->UTF16ToUTF8(ovix, units, unitCount, dest, static_cast<uint32_t>(room), &stop);
            if (written >= 0 && stop != units + unitCount) written = -1;
        }
    }
    // On failure the new buffer is freed, and the caller's buffer keeps the source text.
    if (written < 0) {
        ReleaseText(&converted);
        return -1;
    }
    // The source buffer is released only after a successful conversion; from then on the caller's
    // buffer owns the converted text.
    ReleaseText(buffer);
    *buffer = converted;
    return written;
}

// UTF-8 is never longer than UTF-32, so the text converts where it stands.
int32_t ConvertInPlace(struct OvixIFace* ovix, TextBuffer* buffer, const UTF8Options& options) {
    // Announced as UTF-32 LE for both byte orders, since the message only says UTF-32.
    SayConversion(ENC_UTF32LE, options);
    auto* values = reinterpret_cast<const uint32_t*>(buffer->text);
    // The capacity is the buffer's size in bytes; a last value shorter than 4 bytes is dropped by
    // the division.
    return ovix->UTF32ToUTF8(ovix, values, buffer->size / 4, reinterpret_cast<char*>(buffer->text),
                             buffer->size, nullptr);
}

}  // namespace

void SayConversion(EncodingId encoding, const UTF8Options& options) {
    // Nothing is printed unless verbose, and nothing for encodings that are kept as UTF-8.
    if (!options.verbose) return;
    switch (encoding) {
        case ENC_UTF16LE:
        case ENC_UTF16BE:
            Printf("Transcoding UTF-16 to UTF-8.\n");
            break;
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            Printf("Transcoding UTF-32 to UTF-8.\n");
            break;
        case ENC_LATIN1_GUESSED:
            Printf("Transcoding %s to UTF-8.\n", options.latin1Name);
            break;
        default:
            break;
    }
}

// Touches only encodings that may carry a mark. The text, with its zero bytes, moves left over the
// mark, and the size shrinks by the mark's length; SwapByteOrder then gets the remaining text for
// that encoding.
void RemoveByteOrderMark(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding) {
    if (!HasByteOrderMark(encoding)) return;
    uint32_t markLength = ovix->BOMLength(ovix, encoding);
    // The zero bytes behind the text move along with it.
    std::memmove(buffer->text, buffer->text + markLength,
                 buffer->size - markLength + kTrailingZeros);
    buffer->size -= markLength;
    ovix->SwapByteOrder(ovix, buffer->text, buffer->text + buffer->size, encoding);
}

int32_t ConvertToUTF8(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding,
                      const UTF8Options& options) {
    // Text kept as UTF-8 keeps its size as its length, so it still gets its zero bytes behind it.
    int32_t length = static_cast<int32_t>(buffer->size);
    switch (encoding) {
        case ENC_UTF16LE:
        case ENC_UTF16BE:
        case ENC_LATIN1_GUESSED:
            length = ConvertIntoNewBuffer(ovix, buffer, encoding, options);
            break;
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            length = ConvertInPlace(ovix, buffer, options);
            break;
        // Guessed UTF-8, ASCII and unknown encodings all fall through here unchanged.
        default:
            break;  // taken as UTF-8 as it stands
    }
    if (length < 0) return -1;
    // After an in-place UTF-32 conversion, the bytes behind the new length are still source bytes,
    // so they are zeroed here.
    std::memset(buffer->text + length, 0, kTrailingZeros);
    buffer->size = static_cast<uint32_t>(length);
    if (options.verbose) Printf("Successful transcoding of input file.\n");
    return length;
}

// Returns 0 both for an empty text and for a failure; only a failure prints the message.
uint32_t MakeUTF8(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding,
                  const UTF8Options& options) {
    const int32_t length = ConvertToUTF8(ovix, buffer, encoding, options);
    if (length < 0) {
        Printf("No success upon transcoding input file!\n");
        return 0;
    }
    return static_cast<uint32_t>(length);
}
