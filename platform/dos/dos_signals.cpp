// Break signals from the terminal, and waiting.
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cerrno>

#include "platform/dos/dos.h"

namespace {

std::atomic<uint32_t> pendingSignals{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the handler needs a lock-free word");

extern "C" void OnInterrupt(int) {
    int savedErrno = errno;
    uint32_t before = pendingSignals.fetch_or(SIGBREAKF_CTRL_C);
    if (before & SIGBREAKF_CTRL_C) {
        // The first break was never looked at: let the second one end the program.
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
    }
    errno = savedErrno;
}

void InstallInterruptHandler() {
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    // A break held back while the program was being started (the parent blocked it)
    // is taken now and waits for the program's first look.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
}

// Installed when a program that looks at break signals starts, so that a Ctrl-C
// before the first look is kept.
const bool interruptHandlerInstalled = (InstallInterruptHandler(), true);

}  // namespace

extern "C" uint32_t CheckSignal(uint32_t mask) {
    (void)interruptHandlerInstalled;
    return pendingSignals.fetch_and(~mask) & mask;
}

extern "C" uint32_t SetSignal(uint32_t newSignals, uint32_t mask) {
    uint32_t before = pendingSignals.load();
    while (!pendingSignals.compare_exchange_weak(before, (before & ~mask) | (newSignals & mask))) {
    }
    return before;
}

extern "C" void Delay(int32_t ticks) {
    if (ticks <= 0) return;
    struct timespec remaining = {ticks / 50, static_cast<long>(ticks % 50) * 20000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}
