// Encoding detection by content: the plain loop, which a level's block scanners go
// before to skip what it would only pass over.
#include "library/kernels/detect.h"

#include <algorithm>
#include <cstddef>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/kernels/byte_planes.h"

namespace ovix::kernels {

namespace {

using namespace ovix::utf8;

struct Evidence {
    uint32_t damagedCount = 0;
    uint32_t nonAsciiCount = 0;
    ptrdiff_t longestSequence = 1;
};

bool Settled(const Evidence& e) {
    return e.damagedCount > 0 && e.nonAsciiCount > 0;  // nothing can change the answer
}

// The plain loop, from `p` until it reaches `until` (a character may take it past) or the
// answer is settled. Characters are read up to `limit`: one cut off there is damaged, as
// it would be with a zero after it.
const uint8_t* ReadPlain(const uint8_t* p, const uint8_t* until, const uint8_t* limit,
                         Evidence& e) {
    while (p < until) {
        if (Settled(e)) return p;
        if (IsTrail(*p)) {
            ++e.damagedCount;
            ++p;
            continue;
        }
        const uint8_t* from = p;
        int32_t value;
        p = DecodeStrict(p, limit, &value);
        if (value < 0) {
            ++e.damagedCount;
            continue;
        }
        ptrdiff_t took = p - from;
        if (value > 0x7F) ++e.nonAsciiCount;
        e.longestSequence = std::max(e.longestSequence, took);
        // Overlong forms of ASCII are tolerated; the replacement for a value above
        // 0x10FFFF needs only 3 bytes and so counts as overlong.
        if (took >= 2 && value >= 0x80 && EncodedLength(value) < static_cast<uint32_t>(took)) {
            ++e.damagedCount;
        }
    }
    return p;
}

}  // namespace

const DetectKernels KernelTables<DetectKernels>::plain = {
    .scanWellFormed = nullptr,
    .skipDamaged = nullptr,
};

WellFormedRun ScanWellFormed(KernelLevel level, const uint8_t* p, const uint8_t* limit) {
    auto scan = KernelsFor<DetectKernels>(level).scanWellFormed;
    return scan == nullptr ? WellFormedRun{p, 0, 1} : scan(p, limit);
}

uint32_t DetectByContent(KernelLevel level, const uint8_t* p, const uint8_t* limit) {
    const DetectKernels& kernels = KernelsFor<DetectKernels>(level);
    auto scan = kernels.scanWellFormed;
    auto skipDamaged = kernels.skipDamaged;
    Evidence e;
    while (p < limit) {
        const uint8_t* until = limit;
        if (scan != nullptr) {
            if (e.damagedCount > 0) {
                // Not settled: no non-ASCII character yet, and the longest sequence no
                // longer matters.
                p = skipDamaged(p, limit);
            } else {
                WellFormedRun run = scan(p, limit);
                e.nonAsciiCount += run.nonAscii;
                e.longestSequence = std::max(e.longestSequence, ptrdiff_t{run.longest});
                p = run.end;
            }
            // The block that stopped the scan goes to the plain loop, which also finishes
            // a character that reaches past it, so the scan starts again on a character.
            if (limit - p > kPlaneBlock) until = p + kPlaneBlock;
        }
        p = ReadPlain(p, until, limit, e);
        if (Settled(e)) return ENC_UNKNOWN;
    }
    if (e.damagedCount > 0) return e.nonAsciiCount == 0 ? ENC_LATIN1_GUESSED : ENC_UNKNOWN;
    return e.longestSequence == 1 ? ENC_ASCII_GUESSED : ENC_UTF8_GUESSED;
}

}  // namespace ovix::kernels
