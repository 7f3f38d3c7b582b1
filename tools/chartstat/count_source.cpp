#include "tools/chartstat/count_source.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/chunk_window.h"
#include "tools/pipeline/chunked_utf8.h"
#include "tools/pipeline/detect_source.h"
#include "tools/pipeline/make_utf8.h"

namespace {

int32_t CannotAccess(const char* path, int32_t error) {
    Printf("Can't access file: \"%s\"\n", path);
    // A file too large for 32-bit sizes is, to ChartStat, one it has no memory for.
    return error == ERROR_OBJECT_TOO_LARGE ? ERROR_NO_FREE_STORE : error;
}

int32_t NoUTF8() {
    Printf("Ran out of RAM!\n");
    return ERROR_NO_FREE_STORE;
}

// The source read whole into memory.
int32_t AnalyseWhole(struct OvixIFace* ovix, TextBuffer* buffer) {
    EncodingId encoding = ovix->DetectEncoding(ovix, buffer->text, buffer->text + buffer->size);
    RemoveByteOrderMark(ovix, buffer, encoding);

    int32_t result = 0;
    uint32_t length = MakeUTF8(ovix, buffer, encoding);
    if (length == 0) {
        result = NoUTF8();
    } else if (auto* table = static_cast<ChartCount*>(
                   AllocVec(sizeof(ChartCount) * kChartCount, MEMF_CLEAR))) {
        const char* text = reinterpret_cast<const char*>(buffer->text);
        if (!CountCharts(ovix, table, text, length)) result = kChartStatFailed;
        FreeVec(table);
    } else {
        Printf("Can't create character code chart...\n");
        result = ERROR_NO_FREE_STORE;
    }
    return result;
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

}  // namespace

int32_t CountSourceInChunks(struct OvixIFace* ovix, const char* path, SourceStream* source,
                            const ChunkSizes& sizes, ChartCount* table, ChartTally* tally) {
    *tally = ChartTally{true, 0, false};
    ChunkWindow window;
    if (!AllocateWindow(&window, sizes.chunk)) return CannotAccess(path, ERROR_NO_FREE_STORE);
    SourceVerdict verdict;
    int32_t error = DetectSource(ovix, source, &window, false, &verdict);
    if (error == 0 && !RewindSource(source)) error = ERROR_SEEK_ERROR;
    if (error != 0) {
        ReleaseWindow(&window);
        if (error == ERROR_BREAK) {
            PrintFault(ERROR_BREAK, nullptr);
            return kChartStatFailed;
        }
        return CannotAccess(path, error);
    }
    ChunkedUTF8 settings{verdict.encoding, verdict.encoding, UTF8Options{}, true, nullptr};
    const uint64_t room = ConvertedRoom(settings, sizes.chunk + kCarryRoom);
    auto* out = room == 0 ? nullptr : static_cast<uint8_t*>(AllocVec(static_cast<uint32_t>(room), 0));
    int32_t result = 0;
    if (room != 0 && out == nullptr) {
        Printf("No success upon transcoding input file!\n");
        result = NoUTF8();
    } else {
        uint64_t converted = 0;
        error = ConvertAndCount(ovix, source, &window, settings, out, table, tally, &converted);
        if (error == -1) {
            Printf("No success upon transcoding input file!\n");
            result = NoUTF8();
        } else if (error == ERROR_BREAK) {
            PrintFault(ERROR_BREAK, nullptr);
            result = kChartStatFailed;
        } else if (error != 0 && error != kStoppedEarly) {
            result = CannotAccess(path, error);
        } else if (error == 0 && window.read != (verdict.lengthKnown ? verdict.length : source->size)) {
            Printf("Source file \"%s\" changed while it was read!\n", path);
            result = kChartStatFailed;
        } else if (converted == 0) {
            result = NoUTF8();
        }
    }
    FreeVec(out);
    ReleaseWindow(&window);
    return result;
}

int32_t AnalyseSource(struct OvixIFace* ovix, const char* path) {
    const ChunkSizes sizes = ChooseChunkSizes();
    TextBuffer buffer;
    SourceStream source;
    if (int32_t error = LoadOrOpenSource(path, sizes.wholeLimit, &buffer, &source)) {
        if (error == ERROR_BREAK) {
            PrintFault(ERROR_BREAK, nullptr);
            return kChartStatFailed;
        }
        return CannotAccess(path, error);
    }
    if (source.file == nullptr) {
        const int32_t result = AnalyseWhole(ovix, &buffer);
        ReleaseText(&buffer);
        return result;
    }
    int32_t result = ERROR_NO_FREE_STORE;
    if (auto* table =
            static_cast<ChartCount*>(AllocVec(sizeof(ChartCount) * kChartCount, MEMF_CLEAR))) {
        ChartTally tally;
        result = CountSourceInChunks(ovix, path, &source, sizes, table, &tally);
        if (result == 0 && !ReportCharts(ovix, table, tally)) result = kChartStatFailed;
        FreeVec(table);
    } else {
        Printf("Can't create character code chart...\n");
    }
    CloseSource(&source);
    return result;
}
