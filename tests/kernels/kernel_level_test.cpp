#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "library/kernels/level.h"

using namespace ovix::kernels;

// The variable may only lower the level: a test run with OVIX_KERNEL_LEVEL=scalar on an
// AVX-512 machine takes the plain paths, and avx512 on an older one changes nothing.
TEST(KernelLevel, ActiveLevelIsTheProcessorsLoweredByTheVariable) {
    KernelLevel processor = ProcessorKernelLevel();
    KernelLevel expected = processor;
    if (const char* wanted = std::getenv("OVIX_KERNEL_LEVEL")) {
        for (KernelLevel level : kAllKernelLevels) {
            if (std::strcmp(wanted, KernelLevelName(level)) == 0 && level < processor) {
                expected = level;
            }
        }
    }
    EXPECT_EQ(ActiveKernelLevel(), expected);
    EXPECT_TRUE(KernelLevelRuns(KernelLevel::Scalar));
    EXPECT_TRUE(KernelLevelRuns(processor));
}

TEST(KernelLevel, NamesAreDistinct) {
    for (KernelLevel a : kAllKernelLevels) {
        for (KernelLevel b : kAllKernelLevels) {
            EXPECT_EQ(a == b, std::strcmp(KernelLevelName(a), KernelLevelName(b)) == 0);
        }
    }
}
