// The two small buffers that the fixed tests and the file conversions work through.
#ifndef OVIXTEST_WORK_BUFFERS_H
#define OVIXTEST_WORK_BUFFERS_H

#include <cstdint>

constexpr uint32_t kWorkBufferSize = 256;

// Aligned for 32-bit units: both hold 16-bit text at times, and the library is handed
// them as unit arrays.
struct WorkBuffers {
    alignas(4) uint8_t storage[kWorkBufferSize];
    alignas(4) uint8_t revert[kWorkBufferSize];
};

inline char* Text(uint8_t* bytes) {
    return reinterpret_cast<char*>(bytes);
}

#endif
