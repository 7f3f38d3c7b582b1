// Decimal numbers in text.
#include "platform/dos/dos_internal.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a sign and digits from text[0, length); returns the characters used, or 0
// when no digit follows or the number does not fit into 32 bits.
size_t ReadSignedDecimal(const char* text, size_t length, int32_t* value) {
    size_t at = 0;
    bool negative = false;
    if (at < length && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == length || !IsDigit(text[at])) return 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t magnitude = 0;
    for (; at < length && IsDigit(text[at]); ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > limit) return 0;
    }
    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return at;
}

}  // namespace

namespace dos {

bool ParseWholeNumber(const char* text, size_t length, int32_t* value) {
    int32_t parsed;
    size_t used = ReadSignedDecimal(text, length, &parsed);
    if (used == 0 || used != length) return false;
    *value = parsed;
    return true;
}

}  // namespace dos

extern "C" int32_t StrToLong(const char* text, int32_t* value) {
    if (text == nullptr || value == nullptr) {
        SetIoErr(ERROR_BAD_NUMBER);
        return -1;
    }
    size_t blanks = 0;
    while (text[blanks] == ' ' || text[blanks] == '\t') ++blanks;
    // Stops at the zero byte: a sign and digits never are one.
    size_t length = blanks;
    while (text[length] == '-' || text[length] == '+' || IsDigit(text[length])) ++length;
    int32_t parsed;
    size_t used = ReadSignedDecimal(text + blanks, length - blanks, &parsed);
    if (used == 0) {
        SetIoErr(ERROR_BAD_NUMBER);
        return -1;
    }
    *value = parsed;
    return static_cast<int32_t>(blanks + used);
}
