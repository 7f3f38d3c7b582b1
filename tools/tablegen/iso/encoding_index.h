// An index file of the Encoding Standard for a single-byte encoding: for the byte
// 0x80 + pointer, the code point it stands for.
#ifndef TABLEGEN_ENCODING_INDEX_H
#define TABLEGEN_ENCODING_INDEX_H

#include <array>
#include <cstdint>
#include <string>

// The index of a byte that stands for no character.
constexpr uint32_t kNoCodePoint = UINT32_MAX;

// Entry p is the code point of byte 0x80 + p.
using SingleByteIndex = std::array<uint32_t, 128>;

// Lines of "pointer <tab> 0xCODEPOINT <tab> name" in ascending pointer order; '#' begins
// a comment line. A line of another form fails the run.
SingleByteIndex ReadSingleByteIndex(const std::string& path);

#endif
