// The kernel levels a test or fuzzer runs on this processor: the Scalar level, the
// reference, and every level above it up to the processor's, lowest first. What the
// processor cannot run is left out rather than failing.
#ifndef OVIX_TESTS_REFERENCE_KERNEL_LEVELS_H
#define OVIX_TESTS_REFERENCE_KERNEL_LEVELS_H

#include <vector>

#include "library/kernels/level.h"

namespace reference {

inline std::vector<ovix::kernels::KernelLevel> RunnableKernelLevels() {
    std::vector<ovix::kernels::KernelLevel> levels;
    for (ovix::kernels::KernelLevel level : ovix::kernels::kAllKernelLevels) {
        if (ovix::kernels::KernelLevelRuns(level)) levels.push_back(level);
    }
    return levels;
}

}  // namespace reference

#endif
