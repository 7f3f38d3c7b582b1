#include "tools/pipeline/source/source_pieces.h"

#include "platform/dos/dos.h"

uint32_t UnitBytes(struct OvixIFace* ovix, EncodingId encoding) {
    const bool units = encoding >= ENC_UTF16LE && encoding <= ENC_UTF32BE;
    return units ? ovix->BOMLength(ovix, encoding) : 1;
}

SourcePieces PiecesOfWhole(struct OvixIFace* ovix, const TextBuffer* buffer, EncodingId encoding) {
    SourcePieces pieces;
    pieces.ovix = ovix;
    pieces.encoding = encoding;
    pieces.mark = ovix->BOMLength(ovix, encoding);
    pieces.whole = buffer;
    return pieces;
}

SourcePieces PiecesOfStream(struct OvixIFace* ovix, SourceStream* stream, ChunkWindow* window,
                            EncodingId encoding) {
    SourcePieces pieces;
    pieces.ovix = ovix;
    pieces.encoding = encoding;
    pieces.mark = ovix->BOMLength(ovix, encoding);
    pieces.stream = stream;
    pieces.window = window;
    pieces.unit = UnitBytes(ovix, encoding);
    return pieces;
}

int32_t RestartPieces(SourcePieces* pieces) {
    pieces->first = true;
    pieces->ordered = 0;
    if (pieces->whole != nullptr) return 0;
    if (!RewindSource(pieces->stream)) return ERROR_SEEK_ERROR;
    RestartWindow(pieces->window);
    return 0;
}

int32_t NextPiece(SourcePieces* pieces, uint32_t taken, SourcePiece* piece) {
    if (pieces->whole != nullptr) {
        // The mark is never longer than a text that was judged by it.
        const uint32_t mark =
            pieces->mark < pieces->whole->size ? pieces->mark : pieces->whole->size;
        *piece = SourcePiece{pieces->whole->text + mark, pieces->whole->size - mark, true};
        pieces->first = false;
        return 0;
    }
    ChunkWindow* window = pieces->window;
    // The first piece begins behind the mark, which stays in the window in front of it, as
    // it stands in front of a text held whole.
    const uint32_t front = pieces->first ? 0 : pieces->front + taken;
    if (!FillWindow(window, pieces->stream, front)) return ERROR_SEEK_ERROR;
    if (window->read > pieces->length || (window->atEnd && window->read != pieces->length)) {
        return ERROR_SEEK_ERROR;
    }
    if (CheckSignal(SIGBREAKF_CTRL_C) != 0) return ERROR_BREAK;
    pieces->ordered = front <= pieces->ordered ? pieces->ordered - front : 0;
    uint8_t* text = window->buffer.text;
    // Units are counted from the source's first byte, as SwapByteOrder counts them over
    // the whole text; bytes short of a unit wait for the next chunk, or stay as they are
    // at the end, as the whole text's last bytes do.
    const uint32_t ordered =
        pieces->ordered + (window->held - pieces->ordered) / pieces->unit * pieces->unit;
    if (pieces->unit > 1 && ordered > pieces->ordered) {
        pieces->ovix->SwapByteOrder(pieces->ovix, text + pieces->ordered, text + ordered,
                                    pieces->encoding);
    }
    pieces->ordered = ordered;
    const uint32_t mark =
        pieces->first ? (pieces->mark < window->held ? pieces->mark : window->held) : 0;
    pieces->first = false;
    pieces->front = mark;
    const uint32_t end = window->atEnd ? window->held : ordered;
    *piece = SourcePiece{text + mark, end > mark ? end - mark : 0, window->atEnd};
    return 0;
}
