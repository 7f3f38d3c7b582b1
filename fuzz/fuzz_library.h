// The library's interfaces for targets that test the programs' stages, which call
// the library through it.
#ifndef FUZZ_FUZZ_LIBRARY_H
#define FUZZ_FUZZ_LIBRARY_H

#include <cstdlib>

#include "tools/pipeline/program/open_ovix.h"

inline const OvixHandle& OpenedOvix() {
    // Opened once for the whole run; a fuzzing process never closes it.
    static const OvixHandle handle = [] {
        OvixHandle opened{};
        if (!OpenOvix(4, &opened) || opened.wellFormed == nullptr) std::abort();
        return opened;
    }();
    return handle;
}

inline struct OvixIFace* Ovix() {
    return OpenedOvix().ovix;
}

// The strict check and repair, as the Transcoder reaches them.
inline struct OvixWellFormedIFace* OvixWellFormed() {
    return OpenedOvix().wellFormed;
}

#endif
