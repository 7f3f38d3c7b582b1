/*
 * Reads the arguments after the program name into a Request: the file, then an optional CP
 * keyword, a destination that may follow TO, and an output format after the destination. Keywords
 * and format names are compared through UTF8StrICmp.
 */
#include "tools/ovixtest/command_line.h"

namespace {

bool IsKeyword(struct OvixIFace* ovix, const char* keyword, const char* argument) {
    return ovix->UTF8StrICmp(ovix, keyword, argument) == 0;
}

OutputFormat FormatNamed(struct OvixIFace* ovix, const char* name) {
    // Null means no argument follows the destination; it gives kNone, as an unknown name does.
    if (name == nullptr) return OutputFormat::kNone;
    const struct {
        const char* name;
        OutputFormat format;
    } names[] = {
        {"UTF32", OutputFormat::kUTF32}, {"UTF-32", OutputFormat::kUTF32},
        {"UTF16", OutputFormat::kUTF16}, {"UTF-16", OutputFormat::kUTF16},
        {"UTF8", OutputFormat::kUTF8},   {"UTF-8", OutputFormat::kUTF8},
    };
    for (const auto& entry : names) {
        if (IsKeyword(ovix, entry.name, name)) return entry.format;
    }
    return OutputFormat::kNone;
}

}  // namespace

Request ReadRequest(struct OvixIFace* ovix, int count, char** arguments) {
    Request request{arguments[0], count > 1, false, nullptr, OutputFormat::kNone};
    if (!request.more) return request;

    // The keywords are looked for in the second place only.
    const char* second = arguments[1];
    request.listCodePoints = IsKeyword(ovix, "CP", second);
    // With "file TO Ram:x UTF-8" count is 4, so the destination is argument 2 and the format
    // argument 3; with "file Ram:x UTF-8" they are arguments 1 and 2.
    int destAt = count >= 3 && IsKeyword(ovix, "TO", second) ? 2 : 1;
    request.dest = arguments[destAt];
    request.format = FormatNamed(ovix, destAt + 1 < count ? arguments[destAt + 1] : nullptr);
    return request;
}
