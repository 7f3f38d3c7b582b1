#include "tools/ovixtest/write_converted.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "tools/ovixtest/read_failure.h"
#include "tools/pipeline/encoding_facts.h"
#include "tools/pipeline/pump.h"
#include "tools/pipeline/sink/utf8_chunks.h"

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

// How far a conversion came through a piece.
struct Walk {
    uint32_t taken;  // bytes of the piece used; the rest comes again in the next one
    bool failed;     // a conversion or a write failed
};

// Writes the piece as it stands; a piece that is not the last ends on a whole unit.
Walk PutPiece(struct OvixIFace*, const DecodedPiece& piece, Destination* out, WorkBuffers*) {
    return {piece.length, !Put(out, piece.text, piece.length)};
}

// Whether a walk may take its next step of `units` units at `left` bytes before the
// piece's end: in a piece that is not the last, only with a whole step and the bytes that a
// decoder may read behind it at hand, so that every step is the one the walk over the
// whole text takes; the rest of the piece comes again in the next one.
bool StepFits(const DecodedPiece& piece, uint64_t left, uint32_t stepBytes) {
    return piece.last || left >= stepBytes + kDecoderReach;
}

// Goes through the piece as `Unit`s, at most `chunk` of them at a time: `step(position,
// units)` converts and writes one chunk and answers where the next one begins, or null
// when it failed.
template <typename Unit, typename Step>
Walk InChunks(const DecodedPiece& piece, uint32_t chunk, Step step) {
    const auto* start = reinterpret_cast<const Unit*>(piece.text);
    const Unit* position = start;
    const Unit* end = start + piece.length / sizeof(Unit);
    while (position < end &&
           StepFits(piece, (end - position) * sizeof(Unit), chunk * sizeof(Unit))) {
        auto units = static_cast<uint32_t>(std::min<ptrdiff_t>(chunk, end - position));
        const Unit* next = step(position, units);
        if (next == nullptr) return {0, true};
        position = next;
    }
    return {static_cast<uint32_t>((position - start) * sizeof(Unit)), false};
}

Walk Latin1ToUTF8(struct OvixIFace* ovix, const DecodedPiece& text, Destination* out,
                  WorkBuffers* work) {
    return InChunks<uint8_t>(
        text, kLatin1Chunk, [&](const uint8_t* position, uint32_t units) -> const uint8_t* {
            int32_t written = ovix->Latin1ToUTF8(ovix, position, units, Text(work->revert),
                                                 kWorkBufferSize, nullptr);
            if (written < 0 || !Put(out, work->revert, static_cast<uint32_t>(written)))
                return nullptr;
            return position + units;
        });
}

Walk UTF16ToUTF8(struct OvixIFace* ovix, const DecodedPiece& text, Destination* out,
                 WorkBuffers* work) {
    return InChunks<uint16_t>(
        text, kUnitChunk, [&](const uint16_t* position, uint32_t units) -> const uint16_t* {
            const uint16_t* stop = position;
            int32_t written = ovix->UTF16ToUTF8(ovix, position, units, Text(work->revert),
                                                kWorkBufferSize, &stop);
            if (written < 0 || !Put(out, work->revert, static_cast<uint32_t>(written)))
                return nullptr;
            // Only a high surrogate that is the text's last unit is left over: it has no
            // partner to come, and is dropped as a lone one before another unit is.
            return stop > position ? stop : position + 1;
        });
}

Walk UTF32ToUTF8(struct OvixIFace* ovix, const DecodedPiece& text, Destination* out,
                 WorkBuffers* work) {
    return InChunks<uint32_t>(
        text, kUnitChunk, [&](const uint32_t* position, uint32_t units) -> const uint32_t* {
            const uint32_t* stop = position;
            int32_t written = ovix->UTF32ToUTF8(ovix, position, units, Text(work->revert),
                                                kWorkBufferSize, &stop);
            if (written < 0 || stop <= position ||
                !Put(out, work->revert, static_cast<uint32_t>(written))) {
                return nullptr;
            }
            return stop;
        });
}

Walk UTF8ToUTF16(struct OvixIFace* ovix, const DecodedPiece& text, Destination* out,
                 WorkBuffers* work) {
    const auto* start = reinterpret_cast<const char*>(text.text);
    const char* position = start;
    const char* end = position + text.length;
    // The cut of a chunk reads the byte behind it.
    while (position < end &&
           StepFits(text, static_cast<uint64_t>(end - position), kUTF8Chunk + 1)) {
        const char* chunkEnd = UTF8ChunkEnd(ovix, position, end, kUTF8Chunk);
        const char* next = position;
        int32_t written =
            ovix->UTF8ToUTF16(ovix, position, static_cast<uint32_t>(chunkEnd - position),
                              reinterpret_cast<uint16_t*>(work->revert), kUTF16Capacity, &next);
        if (written < 0 || next <= position ||
            !Put(out, work->revert, static_cast<uint32_t>(written))) {
            return {0, true};
        }
        position = next;
    }
    return {static_cast<uint32_t>(position - start), false};
}

Walk UTF32ToUTF16(struct OvixIFace* ovix, const DecodedPiece& text, Destination* out,
                  WorkBuffers* work) {
    return InChunks<uint32_t>(
        text, kUnitChunk, [&](const uint32_t* position, uint32_t units) -> const uint32_t* {
            const uint32_t* stop = position;
            int32_t utf8 = ovix->UTF32ToUTF8(ovix, position, units, Text(work->revert),
                                             kWorkBufferSize, &stop);
            if (utf8 < 0 || stop <= position) return nullptr;
            int32_t written = ovix->UTF8ToUTF16(
                ovix, Text(work->revert), static_cast<uint32_t>(utf8),
                reinterpret_cast<uint16_t*>(work->storage), kUTF16Capacity, nullptr);
            if (written < 0 || !Put(out, work->storage, static_cast<uint32_t>(written)))
                return nullptr;
            return stop;
        });
}

using Conversion = Walk (*)(struct OvixIFace* ovix, const DecodedPiece& text, Destination* out,
                            WorkBuffers* work);

// How one encoding is written in the output format, and what is said when it fails.
struct Method {
    Conversion convert;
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
            return {PutPiece, nullptr};
    }
}

Method UTF16Method(EncodingId encoding) {
    switch (encoding) {
        case ENC_UTF16LE:
        case ENC_UTF16BE:
            return {PutPiece, nullptr};
        case ENC_UTF32LE:
        case ENC_UTF32BE:
            return {UTF32ToUTF16, "Error transcoding UTF-32 to UTF-16!\n"};
        default:
            return {UTF8ToUTF16, "Error transcoding UTF-8 to UTF-16!\n"};
    }
}

// UTF-8 whose first character is no character: only stray trail bytes lie before the end
// or the first zero, and nothing of it can be converted.
bool OnlyDamagedUTF8(EncodingId encoding, const CopiedText& text) {
    if (!IsUTF8(encoding)) return false;
    return text.length != 0 && !text.count.zeroFirst && text.count.codePoints == 0;
}

// The conversion over every piece of the text: kEnded, or the source's failure, or
// kRefused when a conversion or a write failed.
StageAnswer ConvertPieces(struct OvixIFace* ovix, SourcePieces* pieces, Conversion convert,
                          Destination* out, WorkBuffers* work) {
    return PumpUnits(pieces, [&](const DecodedPiece& piece) {
        const Walk walk = convert(ovix, piece, out, work);
        if (walk.failed) return Answer(Status::kRefused);
        return Answer(piece.last ? Status::kEnded : Status::kGoing, walk.taken);
    });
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

void WriteConverted(struct OvixIFace* ovix, SourcePieces* pieces, const CopiedText& text,
                    const char* dest, OutputFormat format, WorkBuffers* work) {
    const EncodingId encoding = pieces->encoding;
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

    if (format == OutputFormat::kUTF16 && encoding == ENC_LATIN1_GUESSED) {
        // Single bytes would have to become UTF-8 first: the file keeps only its mark.
        Printf(
            "LATIN-1 text files cannot be transcoded to UTF-16 on the fly - they need to be "
            "transcoded to UTF-8 first!\n");
        Close(file);
        return;
    }
    if (OnlyDamagedUTF8(encoding, text)) {
        // Nothing converts: the file keeps only its mark.
        Printf(format == OutputFormat::kUTF8 ? "Error transcoding UTF-8 to UTF-8!\n"
                                             : "Error transcoding UTF-8 to UTF-16!\n");
        Close(file);
        return;
    }
    Method method = format == OutputFormat::kUTF8 ? UTF8Method(encoding) : UTF16Method(encoding);
    const StageAnswer copied = ConvertPieces(ovix, pieces, method.convert, &out, work);
    const bool failed = copied.status == Status::kRefused;
    // What did not reach the disk when the file was closed is lost as well.
    bool closed = Close(file) != DOSFALSE;
    if (!failed && copied.status != Status::kEnded) {
        TellReadFailure(ErrorNumberOf(copied.status));
        // A copy of part of the text is not left to look like a copy of all of it.
        if (DeleteFile(dest) != DOSFALSE) {
            Printf("Removed the incomplete destination file \"%s\"!\n", dest);
        }
        return;
    }
    if ((failed || !closed) && method.errorLine != nullptr) {
        Printf(method.errorLine);
    } else if (!failed && closed && text.count.zeroInside) {
        Printf(
            "Source text contains a zero character - code points counted up to it, but the "
            "whole text was written!\n");
    }
}
