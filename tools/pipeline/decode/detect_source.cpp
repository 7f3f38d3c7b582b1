/*
 * Reads a source from its start through a chunk window and settles its encoding, either by the
 * first four bytes alone or by handing each filled window to the chunked detection until its
 * verdict settles or the source ends. The verdict also records whether the whole source was read
 * and how many bytes were read.
 */
#include "tools/pipeline/decode/detect_source.h"

#include "platform/dos/dos.h"
#include "tools/pipeline/decode/chunked_detection.h"

int32_t DetectSource(struct OvixIFace* ovix, SourceStream* source, ChunkWindow* window,
                     bool markOnly, SourceVerdict* verdict) {
    *verdict = SourceVerdict{};
    RestartWindow(window);
    DetectionProgress progress;
    bool first = true;
    for (uint32_t taken = 0;; first = false) {
        if (!FillWindow(window, source, taken)) return ERROR_SEEK_ERROR;
        if (CheckSignal(SIGBREAKF_CTRL_C) != 0) return ERROR_BREAK;
        uint8_t* text = window->buffer.text;
        if (markOnly && first) {
            // A window holding fewer than four bytes is judged by just those bytes.
            const uint32_t examined = window->held < 4 ? window->held : 4;
            verdict->encoding = ovix->DetectEncoding(ovix, text, text + examined);
        }
        // DetectPiece's answer becomes the `taken` handed to the next FillWindow.
        if (!markOnly) taken = DetectPiece(ovix, &progress, text, window->held, window->atEnd);
        if (markOnly || DetectionSettled(progress) || window->atEnd) break;
    }
    if (!markOnly) verdict->encoding = DetectionVerdict(progress);
    verdict->lengthKnown = window->atEnd;
    verdict->length = window->read;
    return 0;
}
