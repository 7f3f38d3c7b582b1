#ifndef PIPELINE_LOAD_FILE_H
#define PIPELINE_LOAD_FILE_H

#include <cstdint>

#include "tools/pipeline/text_buffer.h"

// Reads the whole file into a zero-filled buffer with at least 4 zero bytes behind the
// data; 0, or an AmigaDOS error number: the lock's or the open's code, 103 no memory,
// 211 cannot be examined, 212 a directory, 121 empty (also a FIFO that no writer
// opens within a second, or that ends before its first byte), 207 larger than 32-bit sizes
// hold, 219 the read failed. A short read leaves zero bytes at the end. "-" and "*" (the
// console) read standard input to its end; so do a FIFO and a device, which the system
// gives no size.
int32_t LoadFile(const char* path, TextBuffer* buffer);

// "-" or "*": the path names standard input or output.
bool IsStandardStream(const char* path);

#endif
