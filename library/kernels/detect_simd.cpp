// Encoding detection by content a block at a time, for SSE2, AVX2 and AVX-512: one body
// per scanner, stamped for each instruction set with its loads.
#include <algorithm>

#include "library/kernels/byte_planes.h"
#include "library/kernels/detect.h"

#if OVIX_KERNELS_X86

namespace ovix::kernels {

namespace {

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

#define OVIX_DAMAGED_SCANNER(Name, Target, Planes)                                           \
    Target const uint8_t* Name(const uint8_t* p, const uint8_t* limit) {                     \
        while (limit - p >= kPlaneBlock && NothingButDamage(Planes<2>(p))) p += kPlaneBlock; \
        return p;                                                                            \
    }

OVIX_DAMAGED_SCANNER(SkipDamagedSse2, OVIX_TARGET_SSE2, PlanesSse2)
OVIX_DAMAGED_SCANNER(SkipDamagedAvx2, OVIX_TARGET_AVX2, PlanesAvx2)
OVIX_DAMAGED_SCANNER(SkipDamagedAvx512, OVIX_TARGET_AVX512, PlanesAvx512)

#undef OVIX_DAMAGED_SCANNER

// One scanner per instruction set; only the loads differ.
#define OVIX_WELL_FORMED_SCANNER(Name, Target, Planes)                  \
    Target WellFormedRun Name(const uint8_t* p, const uint8_t* limit) { \
        WellFormedRun run{p, 0, 1};                                     \
        while (limit - p >= kPlaneBlock) {                              \
            if (Planes<1>(p).plane[0] == 0) {                           \
                p += kPlaneBlock;                                       \
                continue;                                               \
            }                                                           \
            int kept = AcceptBlock(Planes<8>(p), run);                  \
            if (kept == 0) break;                                       \
            p += kept;                                                  \
        }                                                               \
        run.end = p;                                                    \
        return run;                                                     \
    }

OVIX_WELL_FORMED_SCANNER(ScanSse2, OVIX_TARGET_SSE2, PlanesSse2)
OVIX_WELL_FORMED_SCANNER(ScanAvx2, OVIX_TARGET_AVX2, PlanesAvx2)
OVIX_WELL_FORMED_SCANNER(ScanAvx512, OVIX_TARGET_AVX512, PlanesAvx512)

#undef OVIX_WELL_FORMED_SCANNER

}  // namespace

const DetectKernels KernelTables<DetectKernels>::sse2 = {
    .scanWellFormed = ScanSse2,
    .skipDamaged = SkipDamagedSse2,
};

const DetectKernels KernelTables<DetectKernels>::avx2 = {
    .scanWellFormed = ScanAvx2,
    .skipDamaged = SkipDamagedAvx2,
};

const DetectKernels KernelTables<DetectKernels>::avx512 = {
    .scanWellFormed = ScanAvx512,
    .skipDamaged = SkipDamagedAvx512,
};

}  // namespace ovix::kernels

#endif
