#include "tools/ovixtest/examine_file.h"

#include "platform/dos/dos_print.hpp"
#include "tools/ovixtest/count_code_points.h"
#include "tools/ovixtest/read_failure.h"
#include "tools/ovixtest/write_converted.h"
#include "tools/pipeline/decode/encoding_names.h"
#include "tools/pipeline/decode/judge_source.h"
#include "tools/pipeline/encoding_facts.h"
#include "tools/pipeline/pump.h"
#include "tools/pipeline/source/chunk_sizes.h"
#include "tools/pipeline/source/source_pieces.h"

namespace {

constexpr uint32_t kCodePointsPerLine = 8;

// A source read in chunks keeps room for one step of the conversions and what a decoder
// reads behind it.
constexpr uint32_t kStepCarry = 2 * kWorkBufferSize;

// Lists the code points the count found, from the text's start. kEnded, or the source's
// failure.
StageAnswer ListCodePoints(struct OvixIFace* ovix, SourcePieces* pieces, uint64_t count) {
    if (!IsUTF8(pieces->encoding)) {
        Printf(
            "\nIn order to display code points you have to transcode this file to UTF-8 "
            "first!\n");
        return Answer(Status::kEnded);
    }
    Printf("Code points:\n");
    uint64_t listed = 0;
    const StageAnswer answer = PumpUnits(pieces, [&](const DecodedPiece& piece) {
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
        const auto taken = static_cast<uint64_t>(position - start);
        return Answer(piece.last || listed == count ? Status::kEnded : Status::kGoing, taken);
    });
    // The line of the listing is ended, also before a failure is told.
    Printf("\n");
    return answer;
}

// Counts, and lists or copies, as the request asks. kEnded, or the source's failure before
// the copy (which tells its own).
StageAnswer CountAndCopy(struct OvixIFace* ovix, const Request& request, SourcePieces* pieces,
                         uint64_t textBytes, WorkBuffers* work) {
    TextCount count;
    const StageAnswer counted = CountCodePoints(ovix, pieces, &count);
    if (counted.status != Status::kEnded) return counted;
    // A run asked for a copy answers for it even when nothing was counted: an empty
    // text still makes a copy, damaged bytes and a text behind a zero are reported.
    bool copyAsked = request.more && !request.listCodePoints;
    if (count.codePoints == 0 && !copyAsked) return counted;
    PrintCount(request.file, count.codePoints);
    if (request.listCodePoints) return ListCodePoints(ovix, pieces, count.codePoints);
    if (request.more && request.format == OutputFormat::kNone) {
        Printf("\nYou didn't specify the output format: either UTF-8 or UTF-16!\n");
        return counted;
    }
    if (request.more) {
        WriteConverted(ovix, pieces, CopiedText{textBytes, count}, request.dest, request.format,
                       work);
    }
    return counted;
}

void TellEncoding(const Request& request, EncodingId encoding) {
    Printf("File \"%s\" was encoded using \"%s\" encoding scheme!\n", request.file,
           EncodingName(encoding));
}

// SwapByteOrder's answer over the whole source, which only the source's length decides:
// asked of a stand-in with the same bytes beyond whole 32-bit values.
bool WouldRearrange(struct OvixIFace* ovix, EncodingId encoding, uint64_t sourceBytes) {
    uint8_t standIn[8] = {};
    return ovix->SwapByteOrder(ovix, standIn, standIn + 4 + sourceBytes % 4, encoding) == 0;
}

// The source judged by a first pass, then counted, and listed or copied, in passes of
// their own, each a piece at a time (a text held whole is one piece).
StageAnswer ExamineSource(struct OvixIFace* ovix, const Request& request, Source* source,
                          WorkBuffers* work) {
    SourceVerdict verdict;
    const StageAnswer judged = JudgeSource(ovix, source, false, &verdict);
    if (!Goes(judged)) return judged;
    TellEncoding(request, verdict.encoding);
    if (verdict.encoding == ENC_UNKNOWN) return Answer(Status::kEnded);
    if (WouldRearrange(ovix, verdict.encoding, verdict.length)) {
        Printf(
            "Rearranged byte order for input (endianess of this machine differs to encoding "
            "used for source file)!\n");
    }
    SourcePieces pieces = PiecesOfJudged(ovix, source, verdict);
    const uint64_t textBytes = verdict.length > pieces.mark ? verdict.length - pieces.mark : 0;
    return CountAndCopy(ovix, request, &pieces, textBytes, work);
}

}  // namespace

void ExamineFile(struct OvixIFace* ovix, const Request& request, WorkBuffers* work) {
    Printf("\nGoing to examine file specified...\n");
    Source source;
    // A copy written over the source itself is read from a copy of the source. Whatever
    // keeps a file from being read (also a FIFO that no writer opens in time, or an empty
    // standard input) leaves no text.
    if (const int32_t error = OpenSource(request.file, ChooseChunkSizes(), kStepCarry,
                                         request.dest, &source)) {
        TellReadFailure(error == ERROR_BREAK ? error : ERROR_SEEK_ERROR);
        return;
    }
    const StageAnswer examined = ExamineSource(ovix, request, &source, work);
    if (!Succeeded(examined)) TellReadFailure(ErrorNumberOf(examined.status));
    CloseSource(&source);
}
