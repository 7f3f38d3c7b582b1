// The count of a text's code points up to its first zero unit, carried over the pieces of
// a source of any size.
#ifndef OVIXTEST_COUNT_CODE_POINTS_H
#define OVIXTEST_COUNT_CODE_POINTS_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/source/source_pieces.h"

struct TextCount {
    uint64_t codePoints = 0;
    // A zero unit among the text's whole units, where the count stopped; the first unit.
    bool zeroInside = false;
    bool zeroFirst = false;
};

// UTF-8 by the library's UTF8StrLen, UTF-16 and UTF-32 by UTF16StrLen and UTF32StrLen,
// single bytes one each, as over the whole text at once. kEnded, or the source's failure.
StageAnswer CountCodePoints(struct OvixIFace* ovix, SourcePieces* pieces, TextCount* count);

// "Number of code points in source ...": as a 32-bit number while it is one, in full
// decimal digits beyond.
void PrintCount(const char* file, uint64_t codePoints);

#endif
