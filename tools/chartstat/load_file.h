#ifndef CHARTSTAT_LOAD_FILE_H
#define CHARTSTAT_LOAD_FILE_H

#include <cstdint>

#include "chart_count.h"

// Reads the whole file into a zero-filled buffer; 0 or an AmigaDOS error number.
int32_t LoadFile(const char* path, TextBuffer* buffer);

void ReleaseText(TextBuffer* buffer);

inline uint64_t RoundUp(uint64_t value, uint64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

#endif
