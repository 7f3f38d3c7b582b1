// The failing-read budget as a build without OVIX_TEST_HOOKS has it: run with
// OVIX_FAIL_READ_AFTER=0 set, which such a build must not read, every read is still
// allowed in full; the in-process FailReadAfter, which no user can reach, still works.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

int main() {
    const char* asked = std::getenv("OVIX_FAIL_READ_AFTER");
    if (asked == nullptr || std::strcmp(asked, "0") != 0) {
        std::printf("run me with OVIX_FAIL_READ_AFTER=0\n");
        return 2;
    }
    int failures = 0;
    if (dos::TakeReadAllowance(16) != 16) {
        std::printf("failed: a read was cut as OVIX_FAIL_READ_AFTER asked\n");
        ++failures;
    }
    FailReadAfter(4);
    if (dos::TakeReadAllowance(16) != 4 || dos::TakeReadAllowance(16) != 0) {
        std::printf("failed: FailReadAfter(4) let more than 4 bytes through\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
