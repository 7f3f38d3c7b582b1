/*
 * Runs the verdict pass over the source's own chunk window, judging by the first four bytes or by
 * successive pieces until detection settles or the source ends. It then rewinds the source so the
 * later passes start from byte 0. It builds their pieces from the judged encoding and length.
 */
#include "tools/pipeline/decode/judge_source.h"

#include "platform/dos/dos.h"
#include "tools/pipeline/decode/chunked_detection.h"

StageAnswer JudgeSource(struct OvixIFace* ovix, Source* source, bool markOnly,
                        SourceVerdict* verdict) {
    *verdict = SourceVerdict{};
    ChunkWindow* window = &source->window;
    RestartWindow(window);
    DetectionProgress progress;
    bool first = true;
    for (uint32_t taken = 0;; first = false) {
        // A failed fill and a failed rewind both report kReadFailed.
        if (!FillWindow(window, &source->stream, taken)) return Answer(Status::kReadFailed);
        if (CheckSignal(SIGBREAKF_CTRL_C) != 0) return Answer(Status::kBreak);
        uint8_t* text = window->text;
        if (markOnly && first) {
            const uint32_t examined = window->held < 4 ? window->held : 4;
            verdict->encoding = ovix->DetectEncoding(ovix, text, text + examined);
        }
        if (!markOnly) taken = DetectPiece(ovix, &progress, text, window->held, window->atEnd);
        // With `markOnly` the loop runs once, whatever the window holds.
        if (markOnly || DetectionSettled(progress) || window->atEnd) break;
    }
    if (!markOnly) verdict->encoding = DetectionVerdict(progress);
    // A pass that stopped early knows the length the source had when it was opened.
    verdict->length = window->atEnd ? window->read : OpenedLength(*source);
    // Without the rewind, the later passes would begin where this pass stopped reading.
    if (!RewindSource(source)) return Answer(Status::kReadFailed);
    // The answer carries how many bytes this pass read.
    return Answer(Status::kGoing, window->read);
}

SourcePieces PiecesOfJudged(struct OvixIFace* ovix, Source* source, const SourceVerdict& verdict) {
    return PiecesOf(ovix, source, verdict.encoding, verdict.length);
}
