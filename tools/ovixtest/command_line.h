// What the arguments after the file name ask the examination to do.
#ifndef OVIXTEST_COMMAND_LINE_H
#define OVIXTEST_COMMAND_LINE_H

#include "library/frame/ovix_interface.h"

enum class OutputFormat { kNone = 0, kUTF8 = 1, kUTF16 = 2, kUTF32 = 3 };

struct Request {
    const char* file;
    bool more;            // anything after the file
    bool listCodePoints;  // CP
    const char* dest;     // null when not given
    OutputFormat format;
};

// arguments: the command line after the program's name, at least the file.
Request ReadRequest(struct OvixIFace* ovix, int count, char** arguments);

#endif
