// What the examination says when its source cannot be read, or no longer.
#ifndef OVIXTEST_READ_FAILURE_H
#define OVIXTEST_READ_FAILURE_H

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"

// error: an AmigaDOS error number; a break (Ctrl-C) is told as the system tells it.
inline void TellReadFailure(int32_t error) {
    if (error == ERROR_BREAK) {
        PrintFault(ERROR_BREAK, nullptr);
    } else {
        Printf("File not found/file corrupt or insufficient RAM!\n");
    }
}

#endif
