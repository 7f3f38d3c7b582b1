#include "tools/ovixtest/examine_file.h"

#include "platform/dos/dos_print.hpp"
#include "tools/ovixtest/count_code_points.h"
#include "tools/ovixtest/read_failure.h"
#include "tools/ovixtest/write_converted.h"
#include "tools/pipeline/source/chunk_sizes.h"
#include "tools/pipeline/decode/chunked_utf8.h"
#include "tools/pipeline/decode/detect_source.h"
#include "tools/pipeline/decode/encoding_names.h"
#include "tools/pipeline/source/load_file.h"

namespace {

constexpr uint32_t kCodePointsPerLine = 8;

// A source read in chunks keeps room for one step of the conversions and what a decoder
// reads behind it.
constexpr uint32_t kStepCarry = 2 * kWorkBufferSize;

// Lists the code points the count found, from the text's start. 0, or the error of
// NextPiece.
int32_t ListCodePoints(struct OvixIFace* ovix, SourcePieces* pieces, uint64_t count) {
    if (pieces->encoding != ENC_UTF8 && pieces->encoding != ENC_UTF8_GUESSED) {
        Printf(
            "\nIn order to display code points you have to transcode this file to UTF-8 "
            "first!\n");
        return 0;
    }
    Printf("Code points:\n");
    if (int32_t error = RestartPieces(pieces)) return error;
    uint64_t listed = 0;
    for (uint32_t taken = 0;;) {
        SourcePiece piece;
        if (int32_t error = NextPiece(pieces, taken, &piece)) {
            // The line of the listing is ended before the failure is told.
            Printf("\n");
            return error;
        }
        const char* start = reinterpret_cast<const char*>(piece.text);
        const char* position = start;
        const char* end = start + piece.length;
        // Inside the text a character is decoded only with the bytes the decoder may read
        // behind it at hand; the walk goes on from there in the next piece.
        const char* limit = piece.last                     ? end
                            : piece.length > kDecoderReach ? end - kDecoderReach
                                                           : start;
        // Damaged text may hold fewer characters than the count: the walk ends with the text.
        while (listed < count && position < limit) {
            const char* next = position;
            CodePoint cp = ovix->UTF8GetCodePoint(ovix, position, position + 4, &next);
            Printf("U+%04lX ", cp);
            if (++listed % kCodePointsPerLine == 0) Printf("\n");
            // A decoder that failed may stay or step back; the byte is passed instead.
            position = next > position ? next : position + 1;
        }
        if (piece.last || listed == count) break;
        taken = static_cast<uint32_t>(position - start);
    }
    Printf("\n");
    return 0;
}

// Counts, and lists or copies, as the request asks. 0, or the error of NextPiece before the
// copy (which tells its own).
int32_t CountAndCopy(struct OvixIFace* ovix, const Request& request, SourcePieces* pieces,
                     uint64_t textBytes, WorkBuffers* work) {
    TextCount count;
    if (int32_t error = CountCodePoints(ovix, pieces, &count)) return error;
    // A run asked for a copy answers for it even when nothing was counted: an empty
    // text still makes a copy, damaged bytes and a text behind a zero are reported.
    bool copyAsked = request.more && !request.listCodePoints;
    if (count.codePoints == 0 && !copyAsked) return 0;
    PrintCount(request.file, count.codePoints);
    if (request.listCodePoints) return ListCodePoints(ovix, pieces, count.codePoints);
    if (request.more && request.format == OutputFormat::kNone) {
        Printf("\nYou didn't specify the output format: either UTF-8 or UTF-16!\n");
        return 0;
    }
    if (request.more) {
        WriteConverted(ovix, pieces, CopiedText{textBytes, count}, request.dest, request.format,
                       work);
    }
    return 0;
}

void TellEncoding(const Request& request, EncodingId encoding) {
    Printf("File \"%s\" was encoded using \"%s\" encoding scheme!\n", request.file,
           EncodingName(encoding));
}

void TellRearranged() {
    Printf(
        "Rearranged byte order for input (endianess of this machine differs to encoding "
        "used for source file)!\n");
}

void ExamineWhole(struct OvixIFace* ovix, const Request& request, TextBuffer* buffer,
                  WorkBuffers* work) {
    EncodingId encoding = ovix->DetectEncoding(ovix, buffer->text, buffer->text + buffer->size);
    TellEncoding(request, encoding);
    if (encoding == ENC_UNKNOWN) return;
    // The whole buffer, mark included, comes into the machine's order; 0 says it was swapped.
    if (ovix->SwapByteOrder(ovix, buffer->text, buffer->text + buffer->size, encoding) == 0) {
        TellRearranged();
    }
    SourcePieces pieces = PiecesOfWhole(ovix, buffer, encoding);
    // Nothing here reads a file: no piece of a text in memory fails.
    CountAndCopy(ovix, request, &pieces, buffer->size - pieces.mark, work);
}

// SwapByteOrder's answer over the whole source, which only the source's length decides:
// asked of a stand-in with the same bytes beyond whole 32-bit values.
bool WouldRearrange(struct OvixIFace* ovix, EncodingId encoding, uint64_t sourceBytes) {
    uint8_t standIn[8] = {};
    return ovix->SwapByteOrder(ovix, standIn, standIn + 4 + sourceBytes % 4, encoding) == 0;
}

// A source too large to be held whole: judged by a first pass, then counted, and listed
// or copied, in passes of their own, each a chunk at a time.
int32_t ExamineInChunks(struct OvixIFace* ovix, const Request& request, SourceStream* source,
                        ChunkWindow* window, WorkBuffers* work) {
    SourceVerdict verdict;
    int32_t error = DetectSource(ovix, source, window, false, &verdict);
    if (error != 0) return error;
    TellEncoding(request, verdict.encoding);
    if (verdict.encoding == ENC_UNKNOWN) return 0;
    // A pass that stopped early knows the length the source had when it was opened.
    const uint64_t sourceBytes = verdict.lengthKnown ? verdict.length : source->size;
    if (WouldRearrange(ovix, verdict.encoding, sourceBytes)) TellRearranged();
    SourcePieces pieces = PiecesOfStream(ovix, source, window, verdict.encoding);
    pieces.length = sourceBytes;
    const uint64_t textBytes = sourceBytes > pieces.mark ? sourceBytes - pieces.mark : 0;
    return CountAndCopy(ovix, request, &pieces, textBytes, work);
}

}  // namespace

void ExamineFile(struct OvixIFace* ovix, const Request& request, WorkBuffers* work) {
    Printf("\nGoing to examine file specified...\n");
    const ChunkSizes sizes = ChooseChunkSizes();
    TextBuffer buffer;
    SourceStream source;
    // Whatever keeps a file from being read (also a FIFO that no writer opens in time, or
    // an empty standard input) leaves no text.
    if (LoadOrOpenSource(request.file, sizes.wholeLimit, &buffer, &source) != 0) {
        TellReadFailure(ERROR_SEEK_ERROR);
        return;
    }
    // A copy written over the source itself is read from a copy of the source.
    if (source.file != nullptr && request.dest != nullptr) {
        if (const int32_t error = KeepSourceFromDestination(&source, request.file, request.dest)) {
            CloseSource(&source);
            TellReadFailure(error);
            return;
        }
    }
    if (source.file == nullptr) {
        ExamineWhole(ovix, request, &buffer, work);
        ReleaseText(&buffer);
        return;
    }
    ChunkWindow window;
    int32_t error = ERROR_NO_FREE_STORE;
    if (AllocateWindow(&window, sizes.chunk, kStepCarry)) {
        error = ExamineInChunks(ovix, request, &source, &window, work);
        ReleaseWindow(&window);
    }
    if (error != 0) TellReadFailure(error);
    CloseSource(&source);
}
