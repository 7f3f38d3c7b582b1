// Processor detection for the fast paths, done once.
#include "kernel_level.h"

#include <cstdlib>
#include <cstring>

namespace ovix::kernels {

namespace {

// Tests the widest set first, so a processor with AVX-512 F, BW and VL never reports a lower
// level; other builds than x86 fall straight through to Scalar.
KernelLevel Detect() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl")) {
        return KernelLevel::Avx512;
    }
    if (__builtin_cpu_supports("avx2")) return KernelLevel::Avx2;
    if (__builtin_cpu_supports("sse2")) return KernelLevel::Sse2;
#endif
    return KernelLevel::Scalar;
}

// A name that matches a level can only lower the result: "avx2" on an Sse2 processor still gives
// Sse2. An unset or unknown name keeps the processor's level.
KernelLevel Requested(KernelLevel processor) {
    const char* wanted = std::getenv("OVIX_KERNEL_LEVEL");
    if (wanted == nullptr) return processor;
    for (KernelLevel level : kAllKernelLevels) {
        if (std::strcmp(wanted, KernelLevelName(level)) == 0) {
            return static_cast<int>(level) < static_cast<int>(processor) ? level : processor;
        }
    }
    return processor;
}

}  // namespace

KernelLevel ProcessorKernelLevel() {
    static const KernelLevel level = Detect();
    return level;
}

KernelLevel ActiveKernelLevel() {
    // The variable is read once, on the first call; changing it later has no effect.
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
