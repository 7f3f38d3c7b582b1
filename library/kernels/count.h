// Counting UTF-8 characters, at each kernel level; the Scalar level is the plain loop
// and the reference for the others.
#ifndef OVIX_KERNELS_COUNT_H
#define OVIX_KERNELS_COUNT_H

#include <cstdint>

#include "library/kernels/level.h"

namespace ovix::kernels {

// The bytes before the first zero byte that are not trail bytes. The vector levels read
// whole aligned 64-byte blocks around the string: never past the page that holds its
// terminator, but possibly before its start and past its end within those blocks.
uint64_t CountNonTrailBytes(KernelLevel level, const uint8_t* s);

// Characters from `p` (below `bound`) by the length each first byte declares: 1 below
// 0xC0, 2 to 0xDF, 3 to 0xEF, else 4, trail bytes unexamined; a last character may reach
// past `bound` and is counted (none of its bytes there is read).
uint32_t CountDeclaredSteps(KernelLevel level, const uint8_t* p, const uint8_t* bound);

struct CountKernels {
    // CountNonTrailBytes, whole.
    uint64_t (*nonTrailBytes)(const uint8_t* s);
    // The steps of CountDeclaredSteps over whole blocks from `p`, added to `count`, while
    // the blocks fit below `bound`: returns where the first block that the plain steps
    // must take begins. Null at the Scalar level, where the plain steps take everything.
    const uint8_t* (*stepBlocks)(const uint8_t* p, const uint8_t* bound, uint32_t& count);
};

template <>
struct KernelTables<CountKernels> {
    static const CountKernels plain, sse2, avx2, avx512;
};

}  // namespace ovix::kernels

#endif
