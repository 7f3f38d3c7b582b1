// Encoding detection by content: the plain loop, and the block scanners that skip what
// it would only pass over.
#include "detect_content.h"

#include <algorithm>
#include <cstddef>

#include "../../frame/ovix.h"
#include "../utf8_bytes.h"
#include "detect_byte_planes.h"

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

// How many bytes of a block that begins a character the plain loop would read without
// damage and without an overlong form of ASCII (which it tolerates, but which changes
// the longest sequence without a non-ASCII character): 0 when the block holds anything
// else, less than 64 when its last character goes on past it.
int AcceptBlock(const BytePlanes<8>& planes, WellFormedRun& run) {
    const uint64_t* b = planes.plane;
    uint64_t top = b[0], second = b[1], third = b[2], fourth = b[3];
    uint64_t lowNibble = b[4] | b[5] | b[6] | b[7];
    uint64_t trail = top & ~second;
    uint64_t lead = top & second;
    uint64_t two = lead & ~third;
    uint64_t three = lead & third & ~fourth;
    uint64_t four = lead & third & fourth;
    uint64_t bad = (two & ~(fourth | b[4] | b[5] | b[6]))  // C0, C1
                   | (four & b[4])                         // F8-FF
                   | (four & b[5] & (b[6] | b[7]));        // F5-F7
    uint64_t e0 = three & ~lowNibble;
    uint64_t f0 = four & ~lowNibble;
    uint64_t f4 = four & ~b[4] & b[5] & ~b[6] & ~b[7];
    bad |= (e0 << 1) & trail & ~third;            // E0 80-9F: overlong
    bad |= (f0 << 1) & trail & ~third & ~fourth;  // F0 80-8F: overlong
    bad |= (f4 << 1) & trail & (third | fourth);  // F4 90-BF: above 0x10FFFF
    uint64_t longer = three | four;
    uint64_t need = lead << 1 | longer << 2 | four << 3;
    if (bad != 0 || need != trail) return 0;

    uint64_t cutLead =
        (lead & uint64_t{1} << 63) | (longer & uint64_t{3} << 62) | (four & uint64_t{7} << 61);
    int kept = cutLead == 0 ? 64 : 63 - __builtin_clzll(cutLead);
    uint64_t keep = BitsBelow(kept);
    run.nonAscii += static_cast<uint32_t>(__builtin_popcountll(lead & keep));
    uint32_t longest = (four & keep) ? 4 : (three & keep) ? 3 : (lead & keep) ? 2 : 1;
    run.longest = std::max(run.longest, longest);
    return kept;
}

// Once damage has been seen only a non-ASCII character can change the answer, and the
// plain loop reads one only where a lead byte is followed by a trail byte. A block
// without such a pair and without a lead byte at its end (which would take the plain
// loop into the next block) is read by the plain loop as damage and ASCII alone, and it
// leaves it exactly at the block's end: a step takes one byte, or a lead and the byte
// that breaks its sequence.
bool NothingButDamage(const BytePlanes<2>& planes) {
    uint64_t lead = planes.plane[0] & planes.plane[1];
    uint64_t trail = planes.plane[0] & ~planes.plane[1];
    return (lead & (trail >> 1)) == 0 && (lead >> 63) == 0;
}

#if defined(__x86_64__)

#define OVIX_DAMAGED_SCANNER(Name, Target, Planes)                                                \
    __attribute__((target(Target))) const uint8_t* Name(const uint8_t* p, const uint8_t* limit) { \
        while (limit - p >= kPlaneBlock && NothingButDamage(Planes<2>(p))) p += kPlaneBlock;      \
        return p;                                                                                 \
    }

OVIX_DAMAGED_SCANNER(SkipDamagedSse2, "sse2", PlanesSse2)
OVIX_DAMAGED_SCANNER(SkipDamagedAvx2, "avx2", PlanesAvx2)
OVIX_DAMAGED_SCANNER(SkipDamagedAvx512, "avx512f,avx512bw,avx512vl", PlanesAvx512)

#undef OVIX_DAMAGED_SCANNER

// One scanner per instruction set; only the loads differ.
#define OVIX_WELL_FORMED_SCANNER(Name, Target, Planes)                                           \
    __attribute__((target(Target))) WellFormedRun Name(const uint8_t* p, const uint8_t* limit) { \
        WellFormedRun run{p, 0, 1};                                                              \
        while (limit - p >= kPlaneBlock) {                                                       \
            if (Planes<1>(p).plane[0] == 0) {                                                    \
                p += kPlaneBlock;                                                                \
                continue;                                                                        \
            }                                                                                    \
            int kept = AcceptBlock(Planes<8>(p), run);                                           \
            if (kept == 0) break;                                                                \
            p += kept;                                                                           \
        }                                                                                        \
        run.end = p;                                                                             \
        return run;                                                                              \
    }

OVIX_WELL_FORMED_SCANNER(ScanSse2, "sse2", PlanesSse2)
OVIX_WELL_FORMED_SCANNER(ScanAvx2, "avx2", PlanesAvx2)
OVIX_WELL_FORMED_SCANNER(ScanAvx512, "avx512f,avx512bw,avx512vl", PlanesAvx512)

#undef OVIX_WELL_FORMED_SCANNER

#endif

using Scanner = WellFormedRun (*)(const uint8_t*, const uint8_t*);
using DamagedSkipper = const uint8_t* (*)(const uint8_t*, const uint8_t*);

DamagedSkipper DamagedSkipperFor(KernelLevel level) {
#if defined(__x86_64__)
    return KernelFor<DamagedSkipper>(level, nullptr, SkipDamagedSse2, SkipDamagedAvx2,
                                     SkipDamagedAvx512);
#else
    (void)level;
    return nullptr;
#endif
}

Scanner ScannerFor(KernelLevel level) {
#if defined(__x86_64__)
    return KernelFor<Scanner>(level, nullptr, ScanSse2, ScanAvx2, ScanAvx512);
#else
    (void)level;
    return nullptr;
#endif
}

}  // namespace

WellFormedRun ScanWellFormed(KernelLevel level, const uint8_t* p, const uint8_t* limit) {
    Scanner scan = ScannerFor(level);
    return scan == nullptr ? WellFormedRun{p, 0, 1} : scan(p, limit);
}

uint32_t DetectByContent(KernelLevel level, const uint8_t* p, const uint8_t* limit) {
    Scanner scan = ScannerFor(level);
    DamagedSkipper skipDamaged = DamagedSkipperFor(level);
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
