// Bringing a file's text of any detected encoding to UTF-8.
#include "make_utf8.h"

#include <cstring>

#include "dos_print.hpp"
#include "exec.h"
#include "load_file.h"

namespace {

bool HasByteOrderMark(EncodingId encoding) {
    return encoding >= ENC_UTF8 && encoding <= ENC_UTF32BE;
}

// The UTF-16 and Latin-1 text grows into a new buffer of room for 2 bytes per byte.
bool ConvertIntoNewBuffer(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding,
                          uint32_t* length) {
    uint64_t capacity = 2 * static_cast<uint64_t>(buffer->size) + 4;
    uint64_t blockSize = RoundUp(capacity, 1024);
    if (blockSize > UINT32_MAX) return false;
    auto* block = static_cast<uint8_t*>(AllocVec(static_cast<uint32_t>(blockSize), MEMF_CLEAR));
    if (block == nullptr) return false;
    char* dest = reinterpret_cast<char*>(block);
    int32_t written;
    if (encoding == ENC_LATIN1_GUESSED) {
        written = ovix->Latin1ToUTF8(ovix, buffer->text, buffer->size, dest,
                                     static_cast<uint32_t>(blockSize), nullptr);
    } else {
        // A conversion that stops before the end (at a lone high surrogate) would report
        // on part of the file as if it were all of it: that is a failure too.
        auto* units = reinterpret_cast<const uint16_t*>(buffer->text);
        uint32_t unitCount = buffer->size / 2;
        const uint16_t* stop = nullptr;
        written =
            ovix->UTF16ToUTF8(ovix, units, unitCount, dest, static_cast<uint32_t>(capacity), &stop);
        if (written >= 0 && stop != units + unitCount) written = -1;
    }
    if (written < 0) {
        FreeVec(block);
        return false;
    }
    ReleaseText(buffer);
    *buffer = TextBuffer{block, block, static_cast<uint32_t>(written)};
    *length = static_cast<uint32_t>(written);
    return true;
}

// UTF-8 is never longer than UTF-32, so the text converts where it stands.
bool ConvertInPlace(struct OvixIFace* ovix, TextBuffer* buffer, uint32_t* length) {
    auto* values = reinterpret_cast<const uint32_t*>(buffer->text);
    int32_t written =
        ovix->UTF32ToUTF8(ovix, values, buffer->size / 4, reinterpret_cast<char*>(buffer->text),
                          buffer->size, nullptr);
    if (written < 0) return false;
    *length = static_cast<uint32_t>(written);
    return true;
}

}  // namespace

void RemoveByteOrderMark(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding) {
    if (!HasByteOrderMark(encoding)) return;
    uint32_t markLength = ovix->BOMLength(ovix, encoding);
    // The zero bytes behind the text move along with it.
    std::memmove(buffer->text, buffer->text + markLength, buffer->size - markLength + 4);
    buffer->size -= markLength;
    ovix->SwapByteOrder(ovix, buffer->text, buffer->text + buffer->size, encoding);
}

uint32_t MakeUTF8(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding) {
    uint32_t length = buffer->size;
    bool converted = true;
    switch (encoding) {
        case ENC_UTF16LE:
        case ENC_UTF16BE:
        case ENC_LATIN1_GUESSED:
            converted = ConvertIntoNewBuffer(ovix, buffer, encoding, &length);
            break;
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            converted = ConvertInPlace(ovix, buffer, &length);
            break;
        default:
            break;  // taken as UTF-8 as it stands
    }
    if (!converted) {
        Printf("No success upon transcoding input file!\n");
        return 0;
    }
    std::memset(buffer->text + length, 0, 4);
    buffer->size = length;
    return length;
}
