// The HTML rendering done the plain way: in place, in one storage area, every
// replacement spliced into the text with the library's UTF8Splice so that the whole
// rest of the text moves each time. Slow, but its rules can be read off line by line;
// the program's one-pass rendering must give the same bytes. The measuring pass too,
// one character at a time through the library, for the program's shortcuts.
//
// This is an independent reading of the rules, on purpose: it reads every character
// through the library and shares neither the program's list of the bytes it acts on
// (tools/transcoder/html_rules.h) nor its entities, so that a byte left out of that list,
// or a wrong entity, shows as a difference instead of being repeated here.
#ifndef TESTS_TRANSCODER_HTML_REFERENCE_H
#define TESTS_TRANSCODER_HTML_REFERENCE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/frame/ovix.h"

struct ReferenceRendering {
    std::string text;
    bool cut;  // the end passed the limit and the text was cut there
};

inline ReferenceRendering RenderInPlace(const std::string& source, uint32_t storageSize,
                                        uint32_t tabWidth, uint32_t average, bool keepLayout,
                                        bool htmlSpecial) {
    // Zeros in front stop backward moves; zeros behind end the text for the decoder.
    constexpr size_t kGuard = 16;
    std::vector<char> area(kGuard + storageSize + 128, 0);
    char* start = area.data() + kGuard;
    std::memcpy(start, source.data(), source.size());
    char* position = start;
    char* end = start + source.size();
    char* limit = start + storageSize - 7 * (tabWidth / 2);
    uint32_t column = 0;
    bool open = false;

    auto blankBefore = [&]() {
        if (position <= start) return true;  // the text begins as after a line end
        const char* before = UTF8MoveChars(position, -1);
        return before < start || *before == ' ' || *before == '\n';
    };
    // A shrinking text leaves zeros behind its end, as a terminating zero would be.
    auto splice = [&](const char* insert, int32_t count) {
        char* newEnd = UTF8Splice(position, end, 1, insert, count);
        if (newEnd < end) std::memset(newEnd, 0, static_cast<size_t>(end - newEnd));
        end = newEnd;
    };
    auto replace = [&](const char* insert) {
        int32_t count = static_cast<int32_t>(std::strlen(insert));
        splice(insert, count);
        position += count;
    };
    auto pass = [&]() {
        position = UTF8NextChar(position);
        if (position > end) position = end;
    };
    auto remove = [&]() {
        char* before = end;
        splice(nullptr, 0);
        if (end == before) pass();  // nothing to remove: the position must still move
    };

    while (position < end && end < limit) {
        CodePoint c = UTF8GetCodePoint(position, position + 4, nullptr);
        switch (c) {
            case '\t':
                column = column == 0 ? tabWidth : (column + tabWidth - 1) & (0u - tabWidth);
                if (keepLayout) {
                    replace("&nbsp; ");
                    for (uint32_t copy = 1; copy < tabWidth / 2; ++copy) {
                        std::memmove(position + 7, position, static_cast<size_t>(end - position));
                        std::memcpy(position, "&nbsp; ", 7);
                        end += 7;
                        position += 7;
                    }
                } else if (blankBefore()) {
                    remove();
                } else {
                    *position++ = ' ';
                }
                break;
            case '\n':
                if (!keepLayout && column > average && position[1] != '\n') {
                    *position++ = ' ';
                } else {
                    replace("<br>\n");
                }
                column = 0;
                break;
            case '\r':
                remove();
                break;
            case ' ':
                if (!blankBefore()) {
                    ++position;
                } else if (keepLayout) {
                    replace("&nbsp;");
                } else {
                    remove();
                }
                break;
            case '"':
                if (htmlSpecial) {
                    open = !open;
                    replace(open ? "<b>" : "</b>");
                } else {
                    replace("&quot;");
                }
                break;
            case '&':
                replace("&amp;");
                break;
            case '<':
                replace("&lt;");
                break;
            case '>':
                replace("&gt;");
                break;
            default:
                pass();
                break;
        }
        ++column;
    }
    bool cut = end > limit;
    if (cut) end = limit - 1;
    return ReferenceRendering{std::string(start, end), cut};
}

inline uint32_t MeasureCharacterByCharacter(const std::string& source, uint32_t tabWidth,
                                            uint32_t minLineLength) {
    constexpr size_t kGuard = 16;
    std::vector<char> area(kGuard + source.size() + kGuard, 0);
    const char* text = area.data() + kGuard;
    source.copy(area.data() + kGuard, source.size());
    const char* end = text + source.size();
    const char* p = text;
    uint32_t average = 0;
    while (p < end) {
        uint32_t width = 0;
        while (p < end && *p != '\n') {
            CodePoint c = UTF8GetCodePoint(p, p + 4, nullptr);
            if (c == '\t') {
                width = width == 0 ? tabWidth : (width + tabWidth - 1) & (0u - tabWidth);
            } else {
                CodePoint before = '\n';
                if (p > text) {
                    const char* b = UTF8MoveChars(p, -1);
                    if (b >= text) before = UTF8GetCodePoint(b, b + 4, nullptr);
                }
                if (!IsNonSpacing(before)) ++width;
            }
            p = UTF8NextChar(p);
        }
        ++p;
        if (width > minLineLength) average = average / 2 + width / 2;
    }
    return average == 0 ? 60 : average;
}

#endif
