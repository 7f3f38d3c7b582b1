// HTML rendering, all its stages: rendering UTF-8 text as HTML text that a browser shows
// as the source looked. The measuring pass (html_measure.cpp) finds the average line
// width, the rendering pass (html_render.cpp) renders into the storage area, and both
// skim plain runs sixteen bytes at a time (html_plain_blocks.cpp); the bytes that the
// rendering acts on are listed in html_rules.h.
#ifndef TRANSCODER_HTML_RENDER_H
#define TRANSCODER_HTML_RENDER_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/source/text_buffer.h"

struct HTMLOptions {
    bool keepLayout;            // KEEPLAYOUT: every line end, space and tab kept
    bool htmlSpecial;           // HTMLSPECIAL: double quotes become alternating bold tags
    const int32_t* tab;         // TAB, or null
    const int32_t* lineLength;  // LINELENGTH, or null
    bool verbose;
    int32_t errorPause;  // ticks to wait after an internal error message, so it can be read
};

// The average line length when no line is wide enough to count.
constexpr uint32_t kDefaultLineLength = 60;

// The column after a tab at `column`.
uint32_t NextTabStop(uint32_t column, uint32_t tabWidth);
// TAB rounded up to an even width of 2 to 24; 4 when not given or out of range.
uint32_t TabWidth(const int32_t* tab);
// LINELENGTH when it is 1 to 999; 60 otherwise.
uint32_t MinLineLength(const int32_t* lineLength);

// Bytes of storage for rendering a text of n bytes: six per byte and one more, in whole KiB.
uint64_t StorageSize(uint32_t n);

// The storage area: S zero bytes with the text buffer's guard in front and room behind
// for the look-ahead of the rendering; an empty buffer when there is no memory or S
// does not fit 32 bits.
TextBuffer AllocateStorage(uint64_t storageSize);

// The average width of the lines wider than minLineLength, each new one averaged with
// the running value; 60 when no line counts. Columns are characters that do not follow
// a non-spacing mark, and tabs that go to the next tab stop.
uint32_t AverageLineLength(struct OvixIFace* ovix, const uint8_t* text, uint32_t n,
                           uint32_t tabWidth, uint32_t minLineLength);

// Renders the n-byte text into the storage area of storageSize bytes; the text stays as
// it was. `written` is the rendered length, which is followed by a zero byte. kEnded when
// the whole text was rendered; kRefused when the rendering would have outgrown the area:
// it stopped and left the rest of the text unrendered behind it (cut where it passes the
// limit, which is said); kConversionFailed when nothing was rendered. The internal errors
// that the rendering pass ends with are printed here, each followed by the options' pause.
StageAnswer ConvertToHTML(struct OvixIFace* ovix, const uint8_t* text, uint32_t n,
                          uint8_t* storage, uint32_t storageSize, const HTMLOptions& options);

// How a rendering pass ended, with the internal errors it found at its end, which its
// caller reports. Offsets are from the start of the storage area.
struct HTMLRendering {
    uint32_t length;         // the rendered text's, with a zero byte behind it
    bool complete;           // the whole text was rendered within the limit
    bool endPastLimit;       // the text grew past the limit and was cut before it
    bool positionPastEnd;    // the rendered text reaches past the (cut) end
    bool positionPastLimit;  // the rendered text reaches past the limit
    uint64_t position;       // where the rendered text ends
    uint64_t end;            // where the text left behind it ended, before any cut
    uint32_t limit;          // the area less the growth of one kept tab: the rendering
                             // goes on only while the text ends before it
};

// The rendering pass alone, with the average line length known; prints nothing.
HTMLRendering RenderHTML(struct OvixIFace* ovix, const uint8_t* text, uint32_t n, uint8_t* storage,
                         uint32_t storageSize, uint32_t tabWidth, uint32_t averageLineLength,
                         const HTMLOptions& options);

#endif
