// Formatted output: printf-style fields over an array of IPTR values.
#define PLATFORM_DOS_C_PRINTF 1

#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

#include "platform/dos/dos_internal.h"

namespace {

// Widths and precisions beyond this are taken as this: padding, not data, is cut.
constexpr size_t kMaxFieldWidth = 1 << 16;

// As a count, no limit: VFPrintf passes it when the caller states no array length, and the
// counting pass in FormatVariadic passes it so that every field is counted.
constexpr size_t kUncounted = static_cast<size_t>(-1);

// The flags, width, precision and length modifier of one field. Format makes a fresh one for each
// '%', so no setting carries over to the next field.
struct Conversion {
    bool left = false;
    bool zero = false;
    bool space = false;
    bool plus = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
    bool wide = false;  // "ll": the whole IPTR
};

// Hands out values in format order. Past its count it gives 0 without reading the array. With a
// null array it gives 0 for every field but still counts, which is how the counting pass learns
// how many values a format takes.
class ValueSource {
public:
    ValueSource(const IPTR* values, size_t count) : values_(values), count_(count) {}
    IPTR Next() {
        if (taken_ >= count_) return 0;
        size_t index = taken_++;
        return values_ != nullptr ? values_[index] : 0;
    }
    size_t Taken() const { return taken_; }

private:
    const IPTR* values_;
    size_t count_;
    size_t taken_ = 0;
};

// Moves `at` past the digits, so the caller goes on at the next format character. No digit gives
// 0, which means no width. The clamp applies at every step, so a long run such as
// "99999999999999999999" stops at 65536 instead of overflowing size_t.
size_t ReadCount(const char*& at) {
    size_t value = 0;
    while (*at >= '0' && *at <= '9') {
        value = value * 10 + static_cast<size_t>(*at - '0');
        if (value > kMaxFieldWidth) value = kMaxFieldWidth;
        ++at;
    }
    return value;
}

void Pad(std::string& out, size_t count, char fill) {
    out.append(count, fill);
}

// Places body (with its sign or none) into the field's width.
void EmitField(std::string& out, const Conversion& conversion, const std::string& sign,
               const std::string& body, bool zeroPadAllowed) {
    // A body wider than the width is never cut; the padding is just 0. For example, width 5, sign
    // "-" and body "42" give a padding of 2.
    size_t length = sign.size() + body.size();
    size_t padding = conversion.width > length ? conversion.width - length : 0;
    if (conversion.left) {
        out += sign;
        out += body;
        Pad(out, padding, ' ');
    } else if (conversion.zero && zeroPadAllowed) {
        // Zeros go between the sign and the digits, so "%05d" of -42 gives "-0042", not "00-42".
        out += sign;
        Pad(out, padding, '0');
        out += body;
    } else {
        Pad(out, padding, ' ');
        out += sign;
        out += body;
    }
}

// Builds the digits from the lowest up by inserting each one at the front; 255 in base 16 gives
// "ff". A value of 0 yields no digits, so the minimum of 1 gives "0". With "%.0d", 0 gives an
// empty body.
std::string Digits(uint64_t value, unsigned base, bool upper, const Conversion& conversion) {
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    while (value != 0) {
        digits.insert(digits.begin(), alphabet[value % base]);
        value /= base;
    }
    size_t minimum = conversion.hasPrecision ? conversion.precision : 1;
    if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), '0');
    return digits;
}

// Without "ll", only the low 32 bits count, taken as signed: a raw 0xFFFFFFFF prints as -1.
void EmitSigned(std::string& out, const Conversion& conversion, IPTR raw) {
    int64_t value = conversion.wide ? static_cast<int64_t>(raw)
                                    : static_cast<int64_t>(static_cast<int32_t>(raw));
    // Negating in unsigned arithmetic gives the magnitude of INT64_MIN without signed overflow.
    uint64_t magnitude =
        value < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(value) : value;
    // A minus sign wins over '+', and '+' wins over ' '.
    std::string sign = value < 0 ? "-" : conversion.plus ? "+" : conversion.space ? " " : "";
    // With a precision given, the '0' flag is ignored and the field is padded with spaces.
    EmitField(out, conversion, sign, Digits(magnitude, 10, false, conversion),
              !conversion.hasPrecision);
}

// Without "ll", the value is cut to its low 32 bits before conversion.
void EmitUnsigned(std::string& out, const Conversion& conversion, IPTR raw, unsigned base,
                  bool upper) {
    uint64_t value = conversion.wide ? static_cast<uint64_t>(raw)
                                     : static_cast<uint64_t>(static_cast<uint32_t>(raw));
    EmitField(out, conversion, "", Digits(value, base, upper, conversion),
              !conversion.hasPrecision);
}

// A null pointer prints as an empty field. With a precision, strnlen reads no further than that
// many bytes. The last argument is false, so text is padded with spaces even under '0'.
void EmitText(std::string& out, const Conversion& conversion, const char* text) {
    std::string body;
    if (text != nullptr) {
        size_t length =
            conversion.hasPrecision ? strnlen(text, conversion.precision) : std::strlen(text);
        body.assign(text, length);
    }
    EmitField(out, conversion, "", body, false);
}

// Copies literal text up to each '%', then parses the flags (any order, repeatable), width,
// precision, and 'l' or "ll" before the conversion letter. Each value-taking conversion calls Next
// exactly once, so Taken() equals the number of such fields.
void Format(std::string& out, const char* format, ValueSource& values) {
    const char* at = format;
    while (*at != '\0') {
        const char* percent = std::strchr(at, '%');
        if (percent == nullptr) {
            out += at;
            return;
        }
        out.append(at, percent);
        const char* field = percent + 1;
        Conversion conversion;
        for (;; ++field) {
            if (*field == '-') {
                conversion.left = true;
            } else if (*field == '0') {
                conversion.zero = true;
            } else if (*field == ' ') {
                conversion.space = true;
            } else if (*field == '+') {
                conversion.plus = true;
            } else {
                break;
            }
        }
        conversion.width = ReadCount(field);
        if (*field == '.') {
            ++field;
            conversion.hasPrecision = true;
            conversion.precision = ReadCount(field);
        }
        if (field[0] == 'l' && field[1] == 'l') {
            conversion.wide = true;
            field += 2;
        } else if (*field == 'l') {
            ++field;
        }
        switch (*field) {
            case 'd':
            case 'i':
                EmitSigned(out, conversion, values.Next());
                break;
            case 'u':
                EmitUnsigned(out, conversion, values.Next(), 10, false);
                break;
            case 'x':
                EmitUnsigned(out, conversion, values.Next(), 16, false);
                break;
            case 'X':
                EmitUnsigned(out, conversion, values.Next(), 16, true);
                break;
            case 'c':
                // Only the low byte of the value is printed.
                EmitField(out, conversion, "", std::string(1, static_cast<char>(values.Next())),
                          false);
                break;
            case 's':
                EmitText(out, conversion, reinterpret_cast<const char*>(values.Next()));
                break;
            // "%%" takes no value, and any width or flags before it are dropped.
            case '%':
                out += '%';
                break;
            default:
                // Not a field: shown as written, and no value is taken.
                out.append(percent, field);
                // A format that ends inside a field stops here instead of stepping past the
                // terminator.
                if (*field == '\0') return;
                out += *field;
                break;
        }
        at = field + 1;
    }
}

// Returns the bytes written, or -1 with IoErr set. The whole text is built in memory first, so a
// failed allocation writes nothing.
int32_t FormatAndWrite(BPTR file, const char* format, const IPTR* values, size_t count) {
    int fd = dos::DescriptorOf(file);
    if (fd < 0) return -1;
    if (format == nullptr) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return -1;
    }
    try {
        std::string text;
        ValueSource source(values, count);
        Format(text, format, source);
        // The byte count has to fit the int32_t result.
        if (text.size() > static_cast<size_t>(INT32_MAX)) {
            SetIoErr(ERROR_OBJECT_TOO_LARGE);
            return -1;
        }
        if (!dos::WriteAll(fd, text.data(), text.size())) return -1;
        return static_cast<int32_t>(text.size());
    } catch (const std::bad_alloc&) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return -1;
    }
}

// The variadic forms: every argument an IPTR, exactly as many as the format takes,
// counted by formatting once without values.
int32_t FormatVariadic(BPTR file, const char* format, va_list arguments) {
    size_t fields = 0;
    IPTR* values = nullptr;
    try {
        if (format != nullptr) {
            std::string dryRun;
            // Formats once without values, only to count the fields; the text is thrown away.
            ValueSource counter(nullptr, kUncounted);
            Format(dryRun, format, counter);
            fields = counter.Taken();
        }
        values = new IPTR[fields + 1];
    } catch (const std::bad_alloc&) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return -1;
    }
    // Reads exactly as many variadic arguments as the format takes, each as an IPTR.
    for (size_t i = 0; i < fields; ++i) values[i] = va_arg(arguments, IPTR);
    // Passing the field count bounds the second pass to the values actually read.
    int32_t written = FormatAndWrite(file, format, values, fields);
    delete[] values;
    return written;
}

}  // namespace

extern "C" int32_t VFPrintf(BPTR file, const char* format, const IPTR* values) {
    // With no stated length, the format alone decides how many values are read from the array.
    return FormatAndWrite(file, format, values, kUncounted);
}

extern "C" int32_t VFPrintfN(BPTR file, const char* format, const IPTR* values, size_t count) {
    // Fields beyond count print as 0, or as an empty string for %s.
    return FormatAndWrite(file, format, values, count);
}

extern "C" int32_t FPrintf(BPTR file, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int32_t written = FormatVariadic(file, format, arguments);
    va_end(arguments);
    return written;
}

extern "C" int32_t Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // Same as FPrintf, but writes to Output().
    int32_t written = FormatVariadic(Output(), format, arguments);
    va_end(arguments);
    return written;
}

extern "C" int32_t FPuts(BPTR file, const char* text) {
    int fd = dos::DescriptorOf(file);
    if (fd < 0) return -1;
    // The handle is checked before the text. Null text writes nothing and counts as success. On
    // success the result is 0, not a byte count.
    if (text == nullptr) return 0;
    return dos::WriteAll(fd, text, std::strlen(text)) ? 0 : -1;
}

extern "C" int32_t PutStr(const char* text) {
    return FPuts(Output(), text);
}
