// The system's text for an AmigaDOS error code, as PrintFault prints it.
#ifndef TESTS_SUPPORT_FAULT_LINE_H
#define TESTS_SUPPORT_FAULT_LINE_H

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

inline std::string FaultText(int32_t code) {
    char text[256];
    Fault(code, nullptr, text, sizeof text);
    return text;
}

// The line PrintFault prints for a code without a header.
inline std::string FaultLine(int32_t code) {
    return FaultText(code) + "\n";
}

#endif
