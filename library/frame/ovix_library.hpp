// ovix.library opened by name for as long as a scope lasts, and called through its
// main interface.
#ifndef OVIX_LIBRARY_HPP
#define OVIX_LIBRARY_HPP

#include <cstdint>
#include <utility>

#include "library/frame/ovix_interface.h"
#include "platform/exec/exec.h"

namespace ovix {

class LibraryHandle {
public:
    // Opens the library in at least `minimumVersion`; test with the bool operator.
    explicit LibraryHandle(uint32_t minimumVersion = 1) {
        base_ = OpenLibrary(OVIX_LIBRARY_NAME, minimumVersion);
        if (base_ == nullptr) return;
        iface_ = reinterpret_cast<struct OvixIFace*>(
            GetInterface(base_, OVIX_MAIN_INTERFACE_NAME, OVIX_MAIN_INTERFACE_VERSION, nullptr));
        if (iface_ == nullptr) {
            CloseLibrary(base_);
            base_ = nullptr;
        }
    }
    ~LibraryHandle() { Close(); }

    LibraryHandle(LibraryHandle&& other) noexcept
        : base_(std::exchange(other.base_, nullptr)),
          iface_(std::exchange(other.iface_, nullptr)) {}
    LibraryHandle& operator=(LibraryHandle&& other) noexcept {
        if (this != &other) {
            Close();
            base_ = std::exchange(other.base_, nullptr);
            iface_ = std::exchange(other.iface_, nullptr);
        }
        return *this;
    }
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;

    explicit operator bool() const { return iface_ != nullptr; }
    struct ::Library* base() const {
        return base_;
    }
    // The main interface: every operation, called as iface->Op(iface, ...).
    struct OvixIFace* iface() const {
        return iface_;
    }
    struct OvixIFace* operator->() const {
        return iface_;
    }

private:
    void Close() {
        if (iface_ != nullptr) DropInterface(reinterpret_cast<struct Interface*>(iface_));
        if (base_ != nullptr) CloseLibrary(base_);
        iface_ = nullptr;
        base_ = nullptr;
    }

    struct ::Library* base_ = nullptr;
    struct OvixIFace* iface_ = nullptr;
};

}  // namespace ovix

#endif
