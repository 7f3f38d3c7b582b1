// Writing a file's text to a new file as UTF-8 or UTF-16, through the small work
// buffers, a chunk at a time.
#ifndef OVIXTEST_WRITE_CONVERTED_H
#define OVIXTEST_WRITE_CONVERTED_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/ovixtest/command_line.h"
#include "tools/ovixtest/work_buffers.h"

// A file's text behind its byte order mark, 16- and 32-bit units in the machine's order,
// with zero bytes after it.
struct SourceText {
    const uint8_t* start;
    uint32_t length;  // bytes
    EncodingId encoding;
};

// Creates dest, writes a byte order mark and the converted text, and reports what fails.
void WriteConverted(struct OvixIFace* ovix, const SourceText& text, const char* dest,
                    OutputFormat format, WorkBuffers* work);

#endif
