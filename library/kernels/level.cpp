// Processor detection for the fast paths, done once.
#include "library/kernels/level.h"

#include <cstdlib>
#include <cstring>

namespace ovix::kernels {

namespace {

// The highest level whose every feature the processor has (instruction_sets.h).
KernelLevel Detect() {
#if OVIX_KERNELS_X86
    // Sets up the data the feature checks below read; the checks run from the highest level down,
    // so the first that passes is the answer.
    __builtin_cpu_init();
    if (ProcessorHasAvx512()) return KernelLevel::Avx512;
    if (ProcessorHasAvx2()) return KernelLevel::Avx2;
    if (ProcessorHasSse2()) return KernelLevel::Sse2;
#endif
    return KernelLevel::Scalar;
}

KernelLevel Requested(KernelLevel processor) {
    const char* wanted = std::getenv("OVIX_KERNEL_LEVEL");
    if (wanted == nullptr) return processor;
    for (KernelLevel level : kAllKernelLevels) {
        if (std::strcmp(wanted, KernelLevelName(level)) == 0) {
            // Only lowers: on an AVX2 processor "sse2" gives Sse2, while "avx512" leaves Avx2.
            return static_cast<int>(level) < static_cast<int>(processor) ? level : processor;
        }
    }
    // An unknown name is ignored and the processor's level stands.
    return processor;
}

}  // namespace

KernelLevel ProcessorKernelLevel() {
    // Initialised on the first call only, so detection runs once per process.
    static const KernelLevel level = Detect();
    return level;
}

KernelLevel ActiveKernelLevel() {
    // The variable is read once; changing it later has no effect.
    static const KernelLevel level = Requested(ProcessorKernelLevel());
    return level;
}

const char* KernelLevelName(KernelLevel level) {
    switch (level) {
        case KernelLevel::Scalar:
            return "scalar";
        case KernelLevel::Sse2:
            return "sse2";
        case KernelLevel::Avx2:
            return "avx2";
        case KernelLevel::Avx512:
            return "avx512";
    }
    // Reached only for a value outside the four enumerators.
    return "scalar";
}

}  // namespace ovix::kernels
