#include "tools/pipeline/source/source_pieces.h"

#include "platform/dos/dos.h"
#include "tools/pipeline/encoding_facts.h"

int32_t OpenSource(const char* path, const ChunkSizes& sizes, uint32_t carry,
                   const char* destination, Source* source) {
    *source = Source{};
    int32_t error = LoadOrOpenSource(path, sizes.wholeLimit, &source->whole, &source->stream);
    if (error != 0) return error;
    if (source->stream.file == nullptr) {
        ViewWhole(&source->window, source->whole);
        return 0;
    }
    if (destination != nullptr) error = KeepSourceFromDestination(&source->stream, path, destination);
    if (error == 0 && !AllocateWindow(&source->window, sizes.chunk, carry)) {
        error = ERROR_NO_FREE_STORE;
    }
    if (error != 0) CloseSource(source);
    return error;
}

void CloseSource(Source* source) {
    ReleaseWindow(&source->window);
    CloseStream(&source->stream);
    ReleaseText(&source->whole);
}

uint64_t OpenedLength(const Source& source) {
    return IsHeldWhole(source) ? source.whole.size : source.stream.size;
}

bool RewindSource(Source* source) {
    return IsHeldWhole(*source) || RewindStream(&source->stream);
}

SourcePieces PiecesOf(struct OvixIFace* ovix, Source* source, EncodingId encoding,
                      uint64_t length) {
    SourcePieces pieces;
    pieces.ovix = ovix;
    pieces.source = source;
    pieces.encoding = encoding;
    pieces.mark = ovix->BOMLength(ovix, encoding);
    pieces.unit = UnitBytes(encoding);
    pieces.length = length;
    return pieces;
}

StageAnswer RestartPieces(SourcePieces* pieces) {
    pieces->first = true;
    // A text held whole stays where it is, its units ordered by the first pass.
    if (IsHeldWhole(*pieces->source)) return Answer(Status::kGoing);
    if (!RewindSource(pieces->source)) return Answer(Status::kReadFailed);
    RestartWindow(&pieces->source->window);
    return Answer(Status::kGoing);
}

StageAnswer NextPiece(SourcePieces* pieces, uint32_t taken, SourcePiece* piece) {
    ChunkWindow* window = &pieces->source->window;
    // The first piece begins behind the mark, which stays in the window in front of it, as
    // it stands in front of a text held whole.
    const uint32_t front = pieces->first ? 0 : pieces->front + taken;
    if (!FillWindow(window, &pieces->source->stream, front)) return Answer(Status::kReadFailed);
    if (window->read > pieces->length || (window->atEnd && window->read != pieces->length)) {
        return Answer(Status::kChanged);
    }
    if (CheckSignal(SIGBREAKF_CTRL_C) != 0) return Answer(Status::kBreak);
    uint8_t* text = window->text;
    // Units are counted from the source's first byte, as SwapByteOrder counts them over
    // the whole text; bytes short of a unit wait for the next chunk, or stay as they are
    // at the end, as the whole text's last bytes do.
    const uint32_t ordered =
        window->ordered + (window->held - window->ordered) / pieces->unit * pieces->unit;
    if (pieces->unit > 1 && ordered > window->ordered) {
        pieces->ovix->SwapByteOrder(pieces->ovix, text + window->ordered, text + ordered,
                                    pieces->encoding);
    }
    window->ordered = ordered;
    const uint32_t mark =
        pieces->first ? (pieces->mark < window->held ? pieces->mark : window->held) : 0;
    pieces->first = false;
    pieces->front = mark;
    const uint32_t end = window->atEnd ? window->held : ordered;
    *piece = SourcePiece{text + mark, end > mark ? end - mark : 0, window->atEnd};
    return Answer(Status::kGoing, piece->length);
}
