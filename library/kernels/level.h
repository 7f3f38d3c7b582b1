// Which instruction sets the fast paths may use, and how a job finds its kernels.
//
// The level is chosen once per process, from the processor, and can be lowered (never
// raised) by OVIX_KERNEL_LEVEL=scalar, sse2, avx2 or avx512, so that the whole test suite
// can run the paths a machine without AVX-512 or AVX2 would take. A level means exactly
// what was checked for it (instruction_sets.h): avx512 needs every feature any AVX-512
// kernel uses, and a processor short of one runs the avx2 level everywhere.
//
// Every job (transcode, count, detect, byte_swap) is laid out the same way:
//   JOB.h         a table of the job's kernels, one named field each, and the entry
//                 points, which take a level;
//   JOB.cpp       the plain code: the Scalar level's table, the reference for the
//                 others, and the entry points, which look up KernelsFor<Table>(level);
//   JOB_simd.cpp  the x86 tables: the job's kernels for SSE2, AVX2 and AVX-512, each
//                 marked with its OVIX_TARGET_* from instruction_sets.h.
// A new kernel is a field in JOB.h, its function in JOB_simd.cpp (and a plain one, or a
// null field that the plain code takes to mean "nothing to skip", in JOB.cpp), and an
// entry in each table; its test, in tests/kernels/, compares every level the processor
// runs with the plain one. Variants that differ only in how they load a block are stamped
// from one macro: the target of a function cannot depend on a template parameter, and
// neither compiler inlines a vector load into a template compiled for the baseline.
#ifndef OVIX_KERNELS_LEVEL_H
#define OVIX_KERNELS_LEVEL_H

#include "library/kernels/instruction_sets.h"

namespace ovix::kernels {

enum class KernelLevel { Scalar = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };

// What this processor can run.
KernelLevel ProcessorKernelLevel();

// The level the library's operations use: the processor's, lowered by the variable.
// Found once; an operation asks for it once per call.
KernelLevel ActiveKernelLevel();

// For tests and fuzzers, which run every kernel the processor has.
inline bool KernelLevelRuns(KernelLevel level) {
    return static_cast<int>(level) <= static_cast<int>(ProcessorKernelLevel());
}

const char* KernelLevelName(KernelLevel level);

inline constexpr KernelLevel kAllKernelLevels[] = {KernelLevel::Scalar, KernelLevel::Sse2,
                                                   KernelLevel::Avx2, KernelLevel::Avx512};

// A job's tables, one per level: each job specialises this for its table type with
// static members `plain`, `sse2`, `avx2` and `avx512` (the last three defined on x86
// only).
template <typename Kernels>
struct KernelTables;

// The table of a job's kernels that a level runs. Off x86 there is only the plain one.
template <typename Kernels>
const Kernels& KernelsFor([[maybe_unused]] KernelLevel level) {
    using Tables = KernelTables<Kernels>;
#if OVIX_KERNELS_X86
    switch (level) {
        case KernelLevel::Sse2:
            return Tables::sse2;
        case KernelLevel::Avx2:
            return Tables::avx2;
        case KernelLevel::Avx512:
            return Tables::avx512;
        case KernelLevel::Scalar:
            break;
    }
#endif
    return Tables::plain;
}

}  // namespace ovix::kernels

#endif
