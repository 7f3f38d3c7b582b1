// The argument parser's parts: the template, the tokens of a command line.
#ifndef PLATFORM_DOS_ARGS_INTERNAL_H
#define PLATFORM_DOS_ARGS_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct TemplateItem {
    std::vector<std::string> names;
    bool required = false;  // /A
    bool isSwitch = false;  // /S
    bool number = false;    // /N
    bool keyword = false;   // /K
    bool rest = false;      // /F
    bool multiple = false;  // /M
};

// 0, or ERROR_BAD_TEMPLATE.
int32_t ParseTemplate(const char* text, std::vector<TemplateItem>& items);

// The item that has this name, without regard to case, or -1.
int FindItem(const std::vector<TemplateItem>& items, std::string_view name);

struct ArgToken {
    std::string text;
    bool quoted = false;                // a quoted whole is never a keyword
    size_t equals = std::string::npos;  // the first '=' in text when it may split NAME=value
    bool valueQuoted = false;           // NAME="value": the value was quoted, so it may be empty
    size_t start = 0;                   // offset of the token in the line
    size_t valueStart = 0;              // offset of the value after '=' in the line
};

// The tokens of a command line, and what "the rest of the line" means for /F.
struct CommandLine {
    std::vector<ArgToken> tokens;
    bool fromLine = false;
    std::string line;  // the line, up to its end, when fromLine

    // The raw text from an offset in the line (or from a token's value) to the end.
    std::string RestFromToken(size_t index) const;
    std::string RestFromValue(size_t index) const;
};

// Splits a command line by blanks, honouring quotes. 0 or ERROR_UNMATCHED_QUOTES.
// consumed receives the bytes used up to and including the line end.
int32_t TokenizeLine(const char* text, size_t length, CommandLine& line, size_t& consumed);

// Tokens as the host shell split them; NAME=value inside one is still recognised.
void TokensFromArguments(const std::vector<std::string>& arguments, CommandLine& line);

}  // namespace dos

#endif
