// A disk that goes bad part way through, for tests of the paths that a failed read takes.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/dos/dos_internal.h"

namespace {

// Bytes that reads may still deliver before every further read fails: kNoFault when
// none is to fail, kUnread until the environment has been looked at. Like the failing
// allocation, it stands in for the machine itself going wrong, which is why the whole
// process shares it: every file read through Read counts, whichever it is (a spool file
// copied from standard input as well as the input it came from).
constexpr int64_t kUnread = -2;
constexpr int64_t kNoFault = -1;
std::atomic<int64_t> readBudget{kUnread};

// Read only in builds for the tests: a program a user runs loses no read because of a
// variable in the user's environment.
int64_t BudgetFromEnvironment() {
#if defined(OVIX_TEST_HOOKS)
    const char* text = std::getenv("OVIX_FAIL_READ_AFTER");
    if (text == nullptr || *text < '0' || *text > '9') return kNoFault;
    char* end = nullptr;
    errno = 0;
    const unsigned long long bytes = std::strtoull(text, &end, 10);
    // Anything but a plain count is no request to fail.
    if (errno != 0 || *end != '\0' || bytes > static_cast<unsigned long long>(INT64_MAX)) {
        return kNoFault;
    }
    return static_cast<int64_t>(bytes);
#else
    return kNoFault;
#endif
}

int64_t CurrentBudget() {
    int64_t left = readBudget.load();
    if (left == kUnread) {
        const int64_t fromEnvironment = BudgetFromEnvironment();
        // A budget set by FailReadAfter in the meantime wins over the environment.
        if (readBudget.compare_exchange_strong(left, fromEnvironment)) left = fromEnvironment;
    }
    return left;
}

}  // namespace

namespace dos {

size_t TakeReadAllowance(size_t wanted) {
    int64_t left = CurrentBudget();
    while (left >= 0) {
        const auto granted = static_cast<uint64_t>(left) < wanted ? static_cast<size_t>(left)
                                                                  : wanted;
        if (readBudget.compare_exchange_weak(left, left - static_cast<int64_t>(granted))) {
            if (granted == 0 && wanted != 0) errno = EIO;
            return granted;
        }
    }
    return wanted;
}

void ReturnReadAllowance(size_t unused) {
    int64_t left = readBudget.load();
    while (left >= 0 && unused != 0) {
        if (readBudget.compare_exchange_weak(left, left + static_cast<int64_t>(unused))) return;
    }
}

}  // namespace dos

extern "C" void FailReadAfter(int64_t bytes) {
    readBudget.store(bytes < 0 ? kNoFault : bytes);
}
