// Writing a file's text to a new file as UTF-8 or UTF-16, through the small work
// buffers, a chunk at a time.
#ifndef OVIXTEST_WRITE_CONVERTED_H
#define OVIXTEST_WRITE_CONVERTED_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/ovixtest/command_line.h"
#include "tools/ovixtest/count_code_points.h"
#include "tools/ovixtest/work_buffers.h"
#include "tools/pipeline/source/source_pieces.h"

// What the count learned of the text that is copied.
struct CopiedText {
    uint64_t length;  // bytes behind the byte order mark
    TextCount count;
};

// Creates dest, writes a byte order mark and the converted text, and reports what fails.
// A source that cannot be read to its end leaves no destination.
void WriteConverted(struct OvixIFace* ovix, SourcePieces* pieces, const CopiedText& text,
                    const char* dest, OutputFormat format, WorkBuffers* work);

#endif
