#include "tools/chartstat/count_source.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/source/chunk_window.h"
#include "tools/pipeline/decode/chunked_utf8.h"
#include "tools/pipeline/decode/detect_source.h"
#include "tools/pipeline/decode/make_utf8.h"

namespace {

SourceCount Failed(SourceCount count, Failure failure, int32_t error) {
    count.failure = failure;
    count.error = error;
    return count;
}

// A read that did not come through: a break ends the run, anything else is the file's.
SourceCount ReadingFailed(SourceCount count, int32_t error) {
    if (error == ERROR_BREAK) return Failed(count, Failure::kStopped, kChartStatFailed);
    // A file too large for 32-bit sizes is, to ChartStat, one it has no memory for.
    return Failed(count, Failure::kAccess,
                  error == ERROR_OBJECT_TOO_LARGE ? ERROR_NO_FREE_STORE : error);
}

ChartCount* NewChartTable() {
    return static_cast<ChartCount*>(AllocVec(sizeof(ChartCount) * kChartCount, MEMF_CLEAR));
}

// The source read whole into memory. The table comes after the conversion: the memory
// the run holds at once stays the text's and its UTF-8 copy's.
SourceCount CountWhole(struct OvixIFace* ovix, TextBuffer* buffer, ChartCount** table) {
    SourceCount count;
    count.encoding = ovix->DetectEncoding(ovix, buffer->text, buffer->text + buffer->size);
    count.detected = true;
    RemoveByteOrderMark(ovix, buffer, count.encoding);
    const int32_t length = ConvertToUTF8(ovix, buffer, count.encoding);
    if (length < 0) return Failed(count, Failure::kTranscoding, ERROR_NO_FREE_STORE);
    if (length == 0) return Failed(count, Failure::kNothingLeft, ERROR_NO_FREE_STORE);
    *table = NewChartTable();
    if (*table == nullptr) return Failed(count, Failure::kNoMemory, ERROR_NO_FREE_STORE);
    count.tally = TallyCharts(ovix, *table, reinterpret_cast<const char*>(buffer->text),
                              static_cast<uint32_t>(length));
    if (!count.tally.complete) return Failed(count, Failure::kCharts, kChartStatFailed);
    return count;
}

constexpr int32_t kStoppedEarly = 1;

// The conversion pass: every piece converted, and counted while the count goes on. 0,
// kStoppedEarly when the count ended and nothing behind it could fail, an error number
// of the reading (219, 304), or -1 after a failed conversion.
int32_t ConvertAndCount(struct OvixIFace* ovix, SourceStream* source, ChunkWindow* window,
                        const ChunkedUTF8& settings, uint8_t* out, ChartCount* table,
                        ChartTally* tally, uint64_t* converted) {
    RestartWindow(window);
    uint32_t skip = ovix->BOMLength(ovix, settings.detected);
    for (uint32_t taken = 0;;) {
        if (!FillWindow(window, source, taken)) return ERROR_SEEK_ERROR;
        if (CheckSignal(SIGBREAKF_CTRL_C) != 0) return ERROR_BREAK;
        // The mark is in the first chunk: the source is longer than a mark.
        const uint32_t mark = skip < window->held ? skip : window->held;
        skip = 0;
        // The text begins behind the mark with zero bytes in front, as when it is held
        // whole: a decoder that meets a stray trail byte first looks back there.
        std::memset(window->buffer.text, 0, mark);
        const ConvertedPiece piece = ConvertPiece(ovix, settings, window->buffer.text + mark,
                                                  window->held - mark, window->atEnd, out);
        if (piece.failed) return -1;
        *converted += piece.length;
        // The count went on past the piece: behind the bytes it read there, which are in
        // the window, as the cut holds back enough of them.
        const uint32_t past = TallyMore(ovix, table, reinterpret_cast<const char*>(piece.utf8),
                                        piece.length, tally);
        taken = mark + piece.taken;
        if (past != 0 && piece.utf8 == window->buffer.text + mark) {
            *converted += past;
            taken += past;
        }
        // The last piece is taken whole.
        if (window->atEnd) return 0;
        // Only UTF-16 can fail behind the end of the count (a surrogate without partner).
        const bool utf16 = settings.type == ENC_UTF16LE || settings.type == ENC_UTF16BE;
        if ((!tally->complete || tally->ended) && !utf16) return kStoppedEarly;
    }
}

// The second pass, once the first has judged the source.
SourceCount ConvertAndCountSource(struct OvixIFace* ovix, SourceStream* source,
                                  ChunkWindow* window, const SourceVerdict& verdict,
                                  ChartCount* table, SourceCount count) {
    const ChunkedUTF8 settings{verdict.encoding, verdict.encoding, UTF8Options{}, true, nullptr};
    const uint64_t room = ConvertedRoom(settings, window->chunk + kCarryRoom);
    auto* out = room == 0 ? nullptr : static_cast<uint8_t*>(AllocVec(static_cast<uint32_t>(room), 0));
    if (room != 0 && out == nullptr) return Failed(count, Failure::kTranscoding, ERROR_NO_FREE_STORE);
    uint64_t converted = 0;
    const int32_t error =
        ConvertAndCount(ovix, source, window, settings, out, table, &count.tally, &converted);
    FreeVec(out);
    if (error == -1) return Failed(count, Failure::kTranscoding, ERROR_NO_FREE_STORE);
    if (error != 0 && error != kStoppedEarly) return ReadingFailed(count, error);
    if (error == 0 && window->read != (verdict.lengthKnown ? verdict.length : source->size))
        return Failed(count, Failure::kChanged, kChartStatFailed);
    if (converted == 0) return Failed(count, Failure::kNothingLeft, ERROR_NO_FREE_STORE);
    if (!count.tally.complete) return Failed(count, Failure::kCharts, kChartStatFailed);
    return count;
}

// What a run on the source alone prints of its count.
void PrintCount(struct OvixIFace* ovix, const char* path, const SourceCount& count,
                const ChartCount* table) {
    switch (count.failure) {
        case Failure::kNone:
        case Failure::kCharts:
            ReportCharts(ovix, table, count.tally);
            break;
        case Failure::kAccess:
            Printf("Can't access file: \"%s\"\n", path);
            break;
        case Failure::kStopped:
            PrintFault(ERROR_BREAK, nullptr);
            break;
        case Failure::kTranscoding:
            Printf("No success upon transcoding input file!\n");
            Printf("Ran out of RAM!\n");
            break;
        case Failure::kNothingLeft:
            Printf("Ran out of RAM!\n");
            break;
        case Failure::kNoMemory:
            Printf("Can't create character code chart...\n");
            break;
        case Failure::kChanged:
            Printf("Source file \"%s\" changed while it was read!\n", path);
            break;
        default:
            break;  // a corpus's own verdicts, which a count never gives
    }
}

}  // namespace

SourceCount CountSourceInChunks(struct OvixIFace* ovix, SourceStream* source,
                                const ChunkSizes& sizes, ChartCount* table) {
    SourceCount count;
    ChunkWindow window;
    if (!AllocateWindow(&window, sizes.chunk))
        return Failed(count, Failure::kAccess, ERROR_NO_FREE_STORE);
    SourceVerdict verdict;
    int32_t error = DetectSource(ovix, source, &window, false, &verdict);
    if (error == 0 && !RewindSource(source)) error = ERROR_SEEK_ERROR;
    if (error != 0) {
        count = ReadingFailed(count, error);
    } else {
        count.detected = true;
        count.encoding = verdict.encoding;
        count = ConvertAndCountSource(ovix, source, &window, verdict, table, count);
    }
    ReleaseWindow(&window);
    return count;
}

SourceCount CountSource(struct OvixIFace* ovix, const char* path, const ChunkSizes& sizes,
                        ChartCount** table) {
    *table = nullptr;
    TextBuffer buffer;
    SourceStream source;
    if (int32_t error = LoadOrOpenSource(path, sizes.wholeLimit, &buffer, &source))
        return ReadingFailed(SourceCount{}, error);
    SourceCount count;
    if (source.file == nullptr) {
        count = CountWhole(ovix, &buffer, table);
        ReleaseText(&buffer);
        return count;
    }
    *table = NewChartTable();
    if (*table == nullptr) {
        count = Failed(count, Failure::kNoMemory, ERROR_NO_FREE_STORE);
    } else {
        count = CountSourceInChunks(ovix, &source, sizes, *table);
    }
    CloseSource(&source);
    return count;
}

int32_t AnalyseSource(struct OvixIFace* ovix, const char* path) {
    ChartCount* table = nullptr;
    const SourceCount count = CountSource(ovix, path, ChooseChunkSizes(), &table);
    PrintCount(ovix, path, count, table);
    FreeVec(table);
    return count.error;
}
