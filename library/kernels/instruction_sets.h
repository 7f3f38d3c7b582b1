// The instruction sets the vector kernels are compiled for, and the processor checks
// that admit them: each level's target and its check stand side by side, so a kernel
// can use no instruction that its level did not check for. Every vector kernel carries
// one of these targets and no other.
#ifndef OVIX_KERNELS_INSTRUCTION_SETS_H
#define OVIX_KERNELS_INSTRUCTION_SETS_H

// The vector kernels exist on x86-64 only; elsewhere every level runs the plain ones.
#if defined(__x86_64__)
#define OVIX_KERNELS_X86 1
#else
#define OVIX_KERNELS_X86 0
#endif

#if OVIX_KERNELS_X86

#define OVIX_TARGET_SSE2 __attribute__((target("sse2")))
#define OVIX_TARGET_AVX2 __attribute__((target("avx2")))
// The AVX-512 kernels compress with VBMI2 and count bits with POPCNT and BMI1.
#define OVIX_TARGET_AVX512 \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,popcnt,bmi")))

namespace ovix::kernels {

inline bool ProcessorHasSse2() {
    return __builtin_cpu_supports("sse2");
}

inline bool ProcessorHasAvx2() {
    return __builtin_cpu_supports("avx2");
}

// Every feature named in OVIX_TARGET_AVX512.
inline bool ProcessorHasAvx512() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
}

}  // namespace ovix::kernels

#endif

#endif
