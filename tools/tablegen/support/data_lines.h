// Reading the generators' data files: their lines, fields and hexadecimal numbers, and
// the failure that stops a run with a message before anything is written.
#ifndef TABLEGEN_DATA_LINES_H
#define TABLEGEN_DATA_LINES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The name a failure's message begins with: each generator's main defines it.
extern const char* const kGeneratorName;

[[noreturn]] void Fail(const std::string& message);

// At least four hexadecimal digits, as the Unicode files write code points.
std::string Hex(uint32_t value);
// "path:line: ", the start of a message about that line.
std::string At(const std::string& path, std::size_t lineNumber);

// The file's lines without their line ends; a file that cannot be read, or is empty,
// fails the run.
std::vector<std::string> ReadLines(const std::string& path);
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string_view Trim(std::string_view text);
// One to six hexadecimal digits naming a code point (at most U+10FFFF).
bool ParseCodePoint(std::string_view text, uint32_t& value);

#endif
