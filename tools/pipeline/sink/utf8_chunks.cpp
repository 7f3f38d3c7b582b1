#include "tools/pipeline/sink/utf8_chunks.h"

const char* UTF8ChunkEnd(struct OvixIFace* ovix, const char* position, const char* end,
                         uint32_t limit) {
    if (end - position <= static_cast<long>(limit)) return end;
    const char* cut = position + limit;
    if (ovix->UTF8IsCharStart(ovix, cut)) return cut;
    // UTF8PrevChar walks back over trail bytes without a bound: it is asked only when
    // the two character starts it stops at lie inside the chunk.
    int starts = 0;
    for (const char* p = cut - 1; p > position && starts < 2; --p) {
        if (ovix->UTF8IsCharStart(ovix, p)) ++starts;
    }
    return starts < 2 ? cut : ovix->UTF8PrevChar(ovix, cut);
}
