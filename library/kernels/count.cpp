// Character counting: the plain loops, and the entry points that let a level's block
// counters go first.
#include "library/kernels/count.h"

#include <cstddef>

#include "library/codec/utf8_bytes.h"
#include "library/kernels/byte_planes.h"

namespace ovix::kernels {

namespace {

using ovix::utf8::IsTrail;

uint64_t NonTrailPlain(const uint8_t* p) {
    uint64_t count = 0;
    for (; *p != 0; ++p) {
        if (!IsTrail(*p)) ++count;
    }
    return count;
}

ptrdiff_t DeclaredLength(uint8_t first) {
    return first < 0xC0 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
}

// Steps from `p` while it is below `until`; a step may land past `until`, and past
// `bound` only by counting its last character, where the count is final.
const uint8_t* StepPlain(const uint8_t* p, const uint8_t* until, const uint8_t* bound,
                         uint32_t& count, bool& finished) {
    while (p < until) {
        ++count;
        ptrdiff_t length = DeclaredLength(*p);
        if (bound - p <= length) {
            finished = true;
            return p;
        }
        p += length;
    }
    return p;
}

}  // namespace

const CountKernels KernelTables<CountKernels>::plain = {
    .nonTrailBytes = NonTrailPlain,
    .stepBlocks = nullptr,
};

uint64_t CountNonTrailBytes(KernelLevel level, const uint8_t* s) {
    return KernelsFor<CountKernels>(level).nonTrailBytes(s);
}

uint32_t CountDeclaredSteps(KernelLevel level, const uint8_t* p, const uint8_t* bound) {
    auto blocks = KernelsFor<CountKernels>(level).stepBlocks;
    uint32_t count = 0;
    bool finished = false;
    while (!finished && p < bound) {
        const uint8_t* until = bound;
        if (blocks != nullptr) {
            p = blocks(p, bound, count);
            // The plain steps take the block the vector one refused, and the character
            // that reaches past it, so that the next block begins a character.
            if (bound - p > kPlaneBlock) until = p + kPlaneBlock;
        }
        p = StepPlain(p, until, bound, count, finished);
    }
    return count;
}

}  // namespace ovix::kernels
