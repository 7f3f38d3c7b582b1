// One page of memory between two that fault on any access, for kernels that read whole
// blocks: a string placed against either edge shows a read beyond its page, which
// heap memory and the sanitizer (off in those kernels) would let pass.
#ifndef OVIX_TESTS_KERNELS_GUARDED_PAGE_H
#define OVIX_TESTS_KERNELS_GUARDED_PAGE_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

class GuardedPage {
public:
    GuardedPage() : size_(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
        void* map =
            mmap(nullptr, 3 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) return;
        map_ = static_cast<uint8_t*>(map);
        if (mprotect(map_, size_, PROT_NONE) != 0 ||
            mprotect(map_ + 2 * size_, size_, PROT_NONE) != 0) {
            munmap(map_, 3 * size_);
            map_ = nullptr;
        }
    }
    ~GuardedPage() {
        if (map_ != nullptr) munmap(map_, 3 * size_);
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool ok() const { return map_ != nullptr; }
    uint8_t* data() const { return map_ + size_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    uint8_t* map_ = nullptr;
};

#endif
