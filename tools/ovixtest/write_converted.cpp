#include "write_converted.h"

#include <algorithm>

#include "dos.h"
#include "dos_print.hpp"

namespace {

// Chunk sizes in units of the input; each converted chunk fits a work buffer.
constexpr uint32_t kLatin1Chunk = 128;
constexpr uint32_t kUnitChunk = 64;
constexpr uint32_t kUTF8Chunk = 64;
constexpr uint32_t kUTF16Capacity = kWorkBufferSize / 2;

struct Destination {
    BPTR file;
    bool failed;  // a write failed or took less than all
};

bool Put(Destination* out, const void* data, uint32_t length) {
    if (length != 0 &&
        Write(out->file, data, static_cast<int32_t>(length)) != static_cast<int32_t>(length)) {
        out->failed = true;
    }
    return !out->failed;
}

bool PutText(Destination* out, const SourceText& text) {
    return Put(out, text.start, text.length);
}

bool Latin1ToUTF8(struct OvixIFace* ovix, const SourceText& text, Destination* out,
                  WorkBuffers* work) {
    const uint8_t* end = text.start + text.length;
    for (const uint8_t* position = text.start; position < end;) {
        auto chunk = static_cast<uint32_t>(std::min<ptrdiff_t>(kLatin1Chunk, end - position));
        int32_t written =
            ovix->Latin1ToUTF8(ovix, position, chunk, Text(work->revert), kWorkBufferSize, nullptr);
        if (written < 0 || !Put(out, work->revert, static_cast<uint32_t>(written))) return false;
        position += chunk;
    }
    return true;
}

bool UTF16ToUTF8(struct OvixIFace* ovix, const SourceText& text, Destination* out,
                 WorkBuffers* work) {
    const auto* position = reinterpret_cast<const uint16_t*>(text.start);
    const uint16_t* end = position + text.length / 2;
    while (position < end) {
        auto units = static_cast<uint32_t>(std::min<ptrdiff_t>(kUnitChunk, end - position));
        const uint16_t* stop = position;
        int32_t written =
            ovix->UTF16ToUTF8(ovix, position, units, Text(work->revert), kWorkBufferSize, &stop);
        if (written < 0 || !Put(out, work->revert, static_cast<uint32_t>(written))) return false;
        // Only a high surrogate that is the text's last unit is left over: it has no
        // partner to come, and is dropped as a lone one before another unit is.
        position = stop > position ? stop : position + 1;
    }
    return true;
}

bool UTF32ToUTF8(struct OvixIFace* ovix, const SourceText& text, Destination* out,
                 WorkBuffers* work) {
    const auto* position = reinterpret_cast<const uint32_t*>(text.start);
    const uint32_t* end = position + text.length / 4;
    while (position < end) {
        auto units = static_cast<uint32_t>(std::min<ptrdiff_t>(kUnitChunk, end - position));
        const uint32_t* stop = position;
        int32_t written =
            ovix->UTF32ToUTF8(ovix, position, units, Text(work->revert), kWorkBufferSize, &stop);
        if (written < 0 || stop <= position ||
            !Put(out, work->revert, static_cast<uint32_t>(written))) {
            return false;
        }
        position = stop;
    }
    return true;
}

// The end of the next chunk from position: no character is split, unless the bytes
// before the cut hold no character start behind position (text that is not UTF-8).
const char* ChunkEnd(struct OvixIFace* ovix, const char* position, const char* end) {
    const char* chunkEnd = position + std::min<ptrdiff_t>(kUTF8Chunk, end - position);
    if (chunkEnd < end && !ovix->UTF8IsCharStart(ovix, chunkEnd)) {
        const char* cut = ovix->UTF8PrevChar(ovix, chunkEnd);
        if (cut > position) chunkEnd = cut;
    }
    return chunkEnd;
}

bool UTF8ToUTF16(struct OvixIFace* ovix, const SourceText& text, Destination* out,
                 WorkBuffers* work) {
    const auto* position = reinterpret_cast<const char*>(text.start);
    const char* end = position + text.length;
    while (position < end) {
        const char* chunkEnd = ChunkEnd(ovix, position, end);
        const char* next = position;
        int32_t written =
            ovix->UTF8ToUTF16(ovix, position, static_cast<uint32_t>(chunkEnd - position),
                              reinterpret_cast<uint16_t*>(work->revert), kUTF16Capacity, &next);
        if (written < 0 || next <= position ||
            !Put(out, work->revert, static_cast<uint32_t>(written))) {
            return false;
        }
        position = next;
    }
    return true;
}

bool UTF32ToUTF16(struct OvixIFace* ovix, const SourceText& text, Destination* out,
                  WorkBuffers* work) {
    const auto* position = reinterpret_cast<const uint32_t*>(text.start);
    const uint32_t* end = position + text.length / 4;
    while (position < end) {
        auto units = static_cast<uint32_t>(std::min<ptrdiff_t>(kUnitChunk, end - position));
        const uint32_t* stop = position;
        int32_t utf8 =
            ovix->UTF32ToUTF8(ovix, position, units, Text(work->revert), kWorkBufferSize, &stop);
        if (utf8 < 0 || stop <= position) return false;
        int32_t written =
            ovix->UTF8ToUTF16(ovix, Text(work->revert), static_cast<uint32_t>(utf8),
                              reinterpret_cast<uint16_t*>(work->storage), kUTF16Capacity, nullptr);
        if (written < 0 || !Put(out, work->storage, static_cast<uint32_t>(written))) return false;
        position = stop;
    }
    return true;
}

using Conversion = bool (*)(struct OvixIFace* ovix, const SourceText& text, Destination* out,
                            WorkBuffers* work);

// How one encoding is written in the output format, and what is said when it fails.
struct Method {
    Conversion convert;     // null: the text goes out as it stands
    const char* errorLine;  // null: nothing is said
};

Method UTF8Method(EncodingId encoding) {
    switch (encoding) {
        case ENC_LATIN1_GUESSED:
            return {Latin1ToUTF8, "Error transcoding LATIN-1 to UTF-8!\n"};
        case ENC_UTF16LE:
        case ENC_UTF16BE:
            return {UTF16ToUTF8, "Error transcoding UTF-16 to UTF-8!\n"};
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            return {UTF32ToUTF8, "Error transcoding UTF-32 to UTF-8!\n"};
        default:
            return {nullptr, nullptr};
    }
}

Method UTF16Method(EncodingId encoding) {
    switch (encoding) {
        case ENC_UTF16LE:
        case ENC_UTF16BE:
            return {nullptr, nullptr};
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            return {UTF32ToUTF16, "Error transcoding UTF-32 to UTF-16!\n"};
        default:
            return {UTF8ToUTF16, "Error transcoding UTF-8 to UTF-16!\n"};
    }
}

bool PutMark(Destination* out, OutputFormat format) {
    if (format == OutputFormat::kUTF8) {
        const uint8_t mark[] = {0xEF, 0xBB, 0xBF};
        return Put(out, mark, sizeof mark);
    }
    const uint16_t mark = 0xFEFF;
    return Put(out, &mark, sizeof mark);
}

}  // namespace

void WriteConverted(struct OvixIFace* ovix, const SourceText& text, const char* dest,
                    OutputFormat format, WorkBuffers* work) {
    Printf("Destination filename = \"%s\"\n", dest);
    BPTR file = Open(dest, MODE_NEWFILE);
    if (file == 0) {
        Printf("Cannot create destination file \"%s\"!\n", dest);
        return;
    }
    Destination out{file, false};
    PutMark(&out, format);
    if (format == OutputFormat::kUTF32) {
        Printf("Destination format UTF-32 not supported, using UTF-16 instead!\n");
        format = OutputFormat::kUTF16;
    }
    if (out.failed) {
        Printf("Unable to write BOM - disk error?!?\n");
        Close(file);
        return;
    }

    if (format == OutputFormat::kUTF16 && text.encoding == ENC_LATIN1_GUESSED) {
        // Single bytes would have to become UTF-8 first: the file keeps only its mark.
        Printf(
            "LATIN-1 text files cannot be transcoded to UTF-16 on the fly - they need to be "
            "transcoded to UTF-8 first!\n");
        Close(file);
        return;
    }
    Method method =
        format == OutputFormat::kUTF8 ? UTF8Method(text.encoding) : UTF16Method(text.encoding);
    bool written =
        method.convert != nullptr ? method.convert(ovix, text, &out, work) : PutText(&out, text);
    // What did not reach the disk when the file was closed is lost as well.
    bool closed = Close(file) != DOSFALSE;
    if ((!written || !closed) && method.errorLine != nullptr) Printf(method.errorLine);
}
