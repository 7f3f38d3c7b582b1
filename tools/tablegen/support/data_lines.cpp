/*
 * Holds the helpers the generators share for reading data files. ReadLines loads a whole file.
 * Trim and Split return views into those strings, so the strings must outlive the views.
 * ParseCodePoint reads hexadecimal. At and Hex build message text. Fail reports and exits, so a
 * caller never continues past bad data.
 */
#include "tools/tablegen/support/data_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "library/codec/utf8_bytes.h"

void Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kGeneratorName, message.c_str());
    // Status 1 tells bad data apart from the usage error, for which main returns 2.
    std::exit(1);
}

std::string Hex(uint32_t value) {
    char text[16];
    // Longer values take more digits: 0x10FFFF gives "10FFFF". Sixteen bytes fit any uint32_t.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

std::string At(const std::string& path, std::size_t lineNumber) {
    return path + ":" + std::to_string(lineNumber) + ": ";
}

std::vector<std::string> ReadLines(const std::string& path) {
    // Binary mode keeps a '\r', which is then dropped by hand, so CRLF and LF files read alike.
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path + ": " + std::strerror(errno));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // Reaching end of file sets only eof and fail, so bad() catches a real read error.
    if (in.bad()) Fail("cannot read " + path);
    // A file holding one empty line still yields one empty string and passes this check.
    if (lines.empty()) Fail(path + " is empty");
    return lines;
}

// Always returns at least one field: "a\t\tb" gives "a", "", "b", and empty text gives one empty
// field.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t end = text.find(separator);
        fields.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return fields;
        text.remove_prefix(end + 1);
    }
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool ParseCodePoint(std::string_view text, uint32_t& value) {
    // Six digits keep the value at most 0xFFFFFF, so the arithmetic cannot overflow before the
    // range check.
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            return false;
        }
        value = value * 16 + digit;
    }
    return value <= ovix::utf8::kLastCodePoint;
}
