// Reversing the bytes of every 16- or 32-bit unit of a buffer in place, at each kernel
// level. The Scalar level exchanges bytes one unit at a time and is the reference.
#ifndef OVIX_KERNELS_BYTE_SWAP_H
#define OVIX_KERNELS_BYTE_SWAP_H

#include <cstddef>
#include <cstdint>

#include "library/kernels/level.h"

namespace ovix::kernels {

// `units` whole units from `p`; the buffer needs no alignment and nothing past the last
// unit is touched.
void SwapUnits16(KernelLevel level, uint8_t* p, size_t units);
void SwapUnits32(KernelLevel level, uint8_t* p, size_t units);

struct ByteSwapKernels {
    void (*units16)(uint8_t* p, size_t units);
    void (*units32)(uint8_t* p, size_t units);
};

template <>
struct KernelTables<ByteSwapKernels> {
    static const ByteSwapKernels plain, sse2, avx2, avx512;
};

}  // namespace ovix::kernels

#endif
