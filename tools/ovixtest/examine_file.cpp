#include "tools/ovixtest/examine_file.h"

#include <cstring>

#include "platform/dos/dos_print.hpp"
#include "tools/ovixtest/write_converted.h"
#include "tools/pipeline/encoding_names.h"
#include "tools/pipeline/load_file.h"

namespace {

constexpr uint32_t kCodePointsPerLine = 8;

// Whatever keeps a file from being read (also a FIFO that no writer opens in time, or an
// empty standard input) leaves no buffer.
bool ReadFile(const char* path, TextBuffer* buffer) {
    if (LoadFile(path, buffer) == 0) return true;
    *buffer = TextBuffer{};
    return false;
}

// Counted up to the first zero unit: the buffer holds zeros behind the text.
int32_t CountCodePoints(struct OvixIFace* ovix, const uint8_t* start, EncodingId encoding) {
    switch (encoding) {
        case ENC_UTF8:
        case ENC_UTF8_GUESSED:
            return ovix->UTF8StrLen(ovix, reinterpret_cast<const char*>(start));
        case ENC_UTF16LE:
        case ENC_UTF16BE:
            return ovix->UTF16StrLen(ovix, reinterpret_cast<const uint16_t*>(start));
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            return ovix->UTF32StrLen(ovix, reinterpret_cast<const uint32_t*>(start));
        default:
            return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(start)));
    }
}

void ListCodePoints(struct OvixIFace* ovix, const SourceText& text, int32_t count) {
    if (text.encoding != ENC_UTF8 && text.encoding != ENC_UTF8_GUESSED) {
        Printf(
            "\nIn order to display code points you have to transcode this file to UTF-8 "
            "first!\n");
        return;
    }
    Printf("Code points:\n");
    const char* position = reinterpret_cast<const char*>(text.start);
    const char* end = position + text.length;
    // Damaged text may hold fewer characters than the count: the walk ends with the text.
    for (int32_t listed = 1; listed <= count && position < end; ++listed) {
        const char* next = position;
        CodePoint cp = ovix->UTF8GetCodePoint(ovix, position, position + 4, &next);
        Printf("U+%04lX ", cp);
        if (listed % kCodePointsPerLine == 0) Printf("\n");
        // A decoder that failed may stay or step back; the byte is passed instead.
        position = next > position ? next : position + 1;
    }
    Printf("\n");
}

}  // namespace

void ExamineFile(struct OvixIFace* ovix, const Request& request, WorkBuffers* work) {
    Printf("\nGoing to examine file specified...\n");
    TextBuffer buffer;
    if (!ReadFile(request.file, &buffer)) {
        Printf("File not found/file corrupt or insufficient RAM!\n");
        return;
    }

    EncodingId encoding = ovix->DetectEncoding(ovix, buffer.text, buffer.text + buffer.size);
    Printf("File \"%s\" was encoded using \"%s\" encoding scheme!\n", request.file,
           EncodingName(encoding));
    if (encoding == ENC_UNKNOWN) {
        ReleaseText(&buffer);
        return;
    }
    // The whole buffer, mark included, comes into the machine's order; 0 says it was swapped.
    if (ovix->SwapByteOrder(ovix, buffer.text, buffer.text + buffer.size, encoding) == 0) {
        Printf(
            "Rearranged byte order for input (endianess of this machine differs to encoding "
            "used for source file)!\n");
    }

    uint32_t mark = ovix->BOMLength(ovix, encoding);
    SourceText text{buffer.text + mark, buffer.size - mark, encoding};
    int32_t count = CountCodePoints(ovix, text.start, encoding);
    // A run asked for a copy answers for it even when nothing was counted: an empty
    // text still makes a copy, damaged bytes and a text behind a zero are reported.
    bool copyAsked = request.more && !request.listCodePoints;
    if (count != 0 || copyAsked) {
        Printf("Number of code points in source (\"%s\"): %ld\n", request.file, count);
        if (request.listCodePoints) {
            ListCodePoints(ovix, text, count);
        } else if (request.more && request.format == OutputFormat::kNone) {
            Printf("\nYou didn't specify the output format: either UTF-8 or UTF-16!\n");
        } else if (request.more) {
            WriteConverted(ovix, text, request.dest, request.format, work);
        }
    }
    ReleaseText(&buffer);
}
