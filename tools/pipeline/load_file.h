#ifndef PIPELINE_LOAD_FILE_H
#define PIPELINE_LOAD_FILE_H

#include <cstdint>

#include "tools/pipeline/text_buffer.h"

// Reads the whole file into a zero-filled buffer with at least 4 zero bytes behind the
// data; 0, or an AmigaDOS error number: the lock's or the open's code, 103 no memory,
// 211 cannot be examined, 212 a directory, 121 empty (also a FIFO or a device,
// which the system gives no size, so that nothing waits for a writer), 207 larger than 32-bit sizes
// hold, 219 the read failed. A short read leaves zero bytes at the end.
int32_t LoadFile(const char* path, TextBuffer* buffer);

#endif
