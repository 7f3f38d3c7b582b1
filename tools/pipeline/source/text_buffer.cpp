#include "tools/pipeline/source/text_buffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstring>

#include "platform/exec/exec.h"

namespace {

// A text of many megabytes is read into fresh memory, and taking that memory a 4 KiB page
// at a time costs more than the reading itself; large pages cut the faults 512-fold. Only
// a hint: the block is the same whether the system takes it or not.
void PreferLargePages([[maybe_unused]] uint8_t* block, [[maybe_unused]] uint64_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uint64_t kLargePage = uint64_t{2} << 20;
    constexpr uintptr_t kPage = 4096;
    if (size < 2 * kLargePage) return;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace

namespace {

TextBuffer Allocate(uint64_t capacity, uint32_t flags, bool filled) {
    uint64_t blockSize = kFrontGuard + capacity;
    if (blockSize > UINT32_MAX) return TextBuffer{};
    auto* block = static_cast<uint8_t*>(AllocVec(static_cast<uint32_t>(blockSize), flags));
    if (block == nullptr) return TextBuffer{};
    if (filled) PreferLargePages(block, blockSize);
    std::memset(block, 0, kFrontGuard);
    return TextBuffer{block, block + kFrontGuard, 0};
}

}  // namespace

TextBuffer AllocateText(uint64_t capacity) {
    return Allocate(capacity, MEMF_CLEAR, true);
}

TextBuffer AllocateWorkText(uint64_t capacity) {
    return Allocate(capacity, MEMF_PUBLIC, false);
}

void ReleaseText(TextBuffer* buffer) {
    FreeVec(buffer->block);
    *buffer = TextBuffer{};
}
