// Memory blocks of the system library on the host heap.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/exec/exec.h"

namespace {

// AllocVec keeps the block's size in front of it; the header keeps the caller's
// pointer aligned as malloc's would be.
struct alignas(std::max_align_t) VecHeader {
    uint32_t size;
};

// How many allocations until the one that fails: 0 never, kUnread until the
// environment has been looked at. It stands in for the machine running out of memory,
// which is why it is the one piece of state this layer keeps for the whole process.
// Counting starts at the process's first allocation: the loader builds libraries and
// interfaces on the host heap itself, so only what programs and libraries ask for counts.
constexpr int64_t kUnread = -1;
std::atomic<int64_t> failCountdown{kUnread};

// Read only in builds for the tests: a program a user runs fails no allocation because
// of a variable in the user's environment.
int64_t CountdownFromEnvironment() {
#if defined(OVIX_TEST_HOOKS)
    const char* text = std::getenv("OVIX_FAIL_ALLOCATION");
    if (text == nullptr) return 0;
    char* end = nullptr;
    unsigned long long count = std::strtoull(text, &end, 10);
    // Anything but a plain count is no request to fail.
    if (end == text || *end != '\0' || count > UINT32_MAX) return 0;
    return static_cast<int64_t>(count);
#else
    return 0;
#endif
}

// True when this allocation is the one that was asked to fail; the countdown then
// stops, so that what the failure's handling allocates succeeds.
bool AllocationFails() {
    int64_t left = failCountdown.load();
    if (left == kUnread) {
        int64_t fromEnvironment = CountdownFromEnvironment();
        // A count set by FailAllocationAfter in the meantime wins over the environment.
        if (failCountdown.compare_exchange_strong(left, fromEnvironment)) left = fromEnvironment;
    }
    while (left > 0) {
        if (failCountdown.compare_exchange_weak(left, left - 1)) return left == 1;
    }
    return false;
}

}  // namespace

extern "C" void FailAllocationAfter(uint32_t count) {
    failCountdown.store(count);
}

extern "C" void* AllocVec(uint32_t size, uint32_t flags) {
    if (size == 0) return nullptr;
    if (AllocationFails()) return nullptr;
    size_t total = sizeof(VecHeader) + size;
    void* raw = (flags & MEMF_CLEAR) ? std::calloc(1, total) : std::malloc(total);
    if (raw == nullptr) return nullptr;
    auto* header = static_cast<VecHeader*>(raw);
    header->size = size;
    return header + 1;
}

extern "C" void FreeVec(void* block) {
    if (block == nullptr) return;
    std::free(static_cast<VecHeader*>(block) - 1);
}

extern "C" uint32_t VecSize(const void* block) {
    if (block == nullptr) return 0;
    return (static_cast<const VecHeader*>(block) - 1)->size;
}

extern "C" void* AllocMem(uint32_t size, uint32_t flags) {
    if (size == 0) return nullptr;
    if (AllocationFails()) return nullptr;
    return (flags & MEMF_CLEAR) ? std::calloc(1, size) : std::malloc(size);
}

extern "C" void FreeMem(void* block, uint32_t /*size*/) {
    std::free(block);
}

extern "C" void CopyMem(const void* source, void* dest, uint32_t size) {
    if (size != 0) std::memcpy(dest, source, size);
}
