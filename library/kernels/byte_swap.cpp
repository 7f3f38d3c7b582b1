// Byte order reversal: the plain exchange, a unit at a time.
#include "library/kernels/byte_swap.h"

#include <utility>

namespace ovix::kernels {

namespace {

// Exchanges each 2-byte unit's bytes in place; when units is 0 nothing is touched.
void Swap16Plain(uint8_t* p, size_t units) {
    for (; units > 0; --units, p += 2) std::swap(p[0], p[1]);
}

// Exchanges the outer pair, then the inner pair, so bytes 1 2 3 4 become 4 3 2 1.
void Swap32Plain(uint8_t* p, size_t units) {
    for (; units > 0; --units, p += 4) {
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
}

}  // namespace

// The SSE2 kernels also send their leftover units here.
const ByteSwapKernels KernelTables<ByteSwapKernels>::plain = {
    .units16 = Swap16Plain,
    .units32 = Swap32Plain,
};

// Looks up the level's table on every call.
void SwapUnits16(KernelLevel level, uint8_t* p, size_t units) {
    KernelsFor<ByteSwapKernels>(level).units16(p, units);
}

void SwapUnits32(KernelLevel level, uint8_t* p, size_t units) {
    KernelsFor<ByteSwapKernels>(level).units32(p, units);
}

}  // namespace ovix::kernels
