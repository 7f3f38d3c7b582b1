// Memory blocks of the system library on the host heap.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "exec.h"

namespace {

// AllocVec keeps the block's size in front of it; the header keeps the caller's
// pointer aligned as malloc's would be.
struct alignas(std::max_align_t) VecHeader {
    uint32_t size;
};

}  // namespace

extern "C" void* AllocVec(uint32_t size, uint32_t flags) {
    if (size == 0) return nullptr;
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
    return (flags & MEMF_CLEAR) ? std::calloc(1, size) : std::malloc(size);
}

extern "C" void FreeMem(void* block, uint32_t /*size*/) {
    std::free(block);
}

extern "C" void CopyMem(const void* source, void* dest, uint32_t size) {
    if (size != 0) std::memcpy(dest, source, size);
}
