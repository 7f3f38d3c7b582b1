#ifndef PIPELINE_SOURCE_LOAD_FILE_H
#define PIPELINE_SOURCE_LOAD_FILE_H

#include <cstdint>

#include "platform/dos/dos.h"
#include "tools/pipeline/source/text_buffer.h"

// Reads the whole file into a zero-filled buffer with at least 4 zero bytes behind the
// data; 0, or an AmigaDOS error number: the lock's or the open's code, 103 no memory,
// 211 cannot be examined, 212 a directory, 121 empty (also a FIFO that no writer
// opens within a second, or that ends before its first byte), 207 larger than 32-bit sizes
// hold, 219 the read failed. A short read leaves zero bytes at the end. "-" and "*" (the
// console) read standard input to its end; so do a FIFO and a device, which the system
// gives no size.
int32_t LoadFile(const char* path, TextBuffer* buffer);

// A source too large to be read whole, read from its start in pieces, as often as asked.
// A regular file is read where it is; a stream (standard input, a FIFO, a device) was
// copied into a temporary file without a name, which nothing outlives.
struct SourceStream {
    BPTR file = nullptr;
    bool owned = false;    // closed by CloseStream: all but standard input
    bool spooled = false;  // `file` is the temporary copy
    uint64_t size = 0;     // its bytes when it was opened (a regular file) or spooled
};

// As LoadFile for a source of at most `wholeLimit` bytes; a larger one is opened into
// `stream` instead (the buffer stays empty), a stream being spooled first, which
// gives 304 after a break, or the temporary file's error code.
int32_t LoadOrOpenSource(const char* path, uint64_t wholeLimit, TextBuffer* buffer,
                         SourceStream* stream);

// A source opened in place whose file the destination also names would be emptied by
// the destination's opening before it is read again: it is copied into a temporary file
// first, as a stream is, so that the file can be written over as a source read whole
// can. 0, or the copy's error code (304 after a break).
int32_t KeepSourceFromDestination(SourceStream* stream, const char* source,
                                  const char* destination);

// Up to `room` bytes from where the reading stands, fewer only at the end; -1 with the
// reason in IoErr.
int32_t ReadSource(SourceStream* stream, uint8_t* into, uint32_t room);

// Back to the first byte; false with the reason in IoErr.
bool RewindStream(SourceStream* stream);

void CloseStream(SourceStream* stream);

// "-" or "*": the path names standard input or output.
bool IsStandardStream(const char* path);

#endif
