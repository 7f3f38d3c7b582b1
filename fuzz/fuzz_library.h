// The library's main interface for targets that test the programs' stages, which call
// the library through it.
#ifndef FUZZ_FUZZ_LIBRARY_H
#define FUZZ_FUZZ_LIBRARY_H

#include <cstdlib>

#include "tools/pipeline/open_ovix.h"

inline struct OvixIFace* Ovix() {
    // Opened once for the whole run; a fuzzing process never closes it.
    static OvixHandle handle = [] {
        OvixHandle opened{};
        if (!OpenOvix(4, &opened)) std::abort();
        return opened;
    }();
    return handle.ovix;
}

#endif
