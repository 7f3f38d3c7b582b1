// Which instruction sets the fast paths may use. The level is chosen once per process,
// from the processor, and can be lowered (never raised) by OVIX_KERNEL_LEVEL=scalar,
// sse2, avx2 or avx512, so that the whole test suite can run the paths a machine
// without AVX-512 or AVX2 would take.
#ifndef OVIX_CODEC_KERNELS_KERNEL_LEVEL_H
#define OVIX_CODEC_KERNELS_KERNEL_LEVEL_H

namespace ovix::kernels {

enum class KernelLevel { Scalar = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };

// What this processor can run (Avx512 means F, BW and VL together).
KernelLevel ProcessorKernelLevel();

// The level the library's operations use: the processor's, lowered by the variable.
KernelLevel ActiveKernelLevel();

// For tests and fuzzers, which run every kernel the processor has.
inline bool KernelLevelRuns(KernelLevel level) {
    return static_cast<int>(level) <= static_cast<int>(ProcessorKernelLevel());
}

const char* KernelLevelName(KernelLevel level);

// Of a family's kernels, the one a level runs: `plain` for the Scalar level.
template <typename Kernel>
Kernel KernelFor(KernelLevel level, Kernel plain, Kernel sse2, Kernel avx2, Kernel avx512) {
    switch (level) {
        case KernelLevel::Sse2:
            return sse2;
        case KernelLevel::Avx2:
            return avx2;
        case KernelLevel::Avx512:
            return avx512;
        case KernelLevel::Scalar:
            break;
    }
    return plain;
}

inline constexpr KernelLevel kAllKernelLevels[] = {KernelLevel::Scalar, KernelLevel::Sse2,
                                                   KernelLevel::Avx2, KernelLevel::Avx512};

}  // namespace ovix::kernels

#endif
