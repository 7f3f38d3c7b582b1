// The host memory layer as a build without OVIX_TEST_HOOKS has it: run with
// OVIX_FAIL_ALLOCATION set, which such a build must not read, every allocation still
// succeeds; the in-process FailAllocationAfter, which no user can reach, still works.
#include <cstdio>
#include <cstdlib>

#include "platform/exec/exec.h"

int main() {
    const char* asked = std::getenv("OVIX_FAIL_ALLOCATION");
    if (asked == nullptr || std::atoi(asked) != 1) {
        std::printf("run me with OVIX_FAIL_ALLOCATION=1\n");
        return 2;
    }
    int failures = 0;
    void* blocks[3] = {AllocVec(16, 0), AllocMem(16, 0), AllocVec(16, MEMF_CLEAR)};
    for (void* block : blocks) {
        if (block == nullptr) {
            std::printf("failed: an allocation failed as OVIX_FAIL_ALLOCATION asked\n");
            ++failures;
        }
    }
    FreeVec(blocks[0]);
    FreeMem(blocks[1], 16);
    FreeVec(blocks[2]);

    FailAllocationAfter(1);
    void* refused = AllocVec(16, 0);
    if (refused != nullptr) {
        std::printf("failed: FailAllocationAfter(1) let the allocation through\n");
        FreeVec(refused);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
