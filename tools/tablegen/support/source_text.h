// Pieces of the sources the generators write.
#ifndef TABLEGEN_SOURCE_TEXT_H
#define TABLEGEN_SOURCE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

// The first line of a generated file: which generator wrote it from what.
std::string GeneratedNotice(const std::string& sources);

// The bytes as array elements, 16 to a line, each line begun with `indent`.
void AppendBytes(std::string& out, const uint8_t* bytes, std::size_t count, const char* indent);

#endif
