// A program that links libovix.so and has functions of its own under six of the
// library's exported names, each giving a wrong answer. The program's definitions come
// first in the dynamic symbol search, so a library that reached its own functions
// through their exported names would call these instead; every case below goes through
// an operation that the library calls internally, or through an interface's entry, and
// must still answer as the library.
#include <cstdio>
#include <cstring>
#include <string>

#include "library/frame/ovix.h"
#include "library/frame/ovix_wellformed_interface.h"
#include "platform/exec/exec.h"

// The program's own functions: case mappings that shift instead, a space test that
// knows no space, a non-spacing test that holds everything to be a mark.
CodePoint CharToUpper(CodePoint cp) {
    return cp + 1;
}
CodePoint CharToLower(CodePoint cp) {
    return cp + 2;
}
int32_t IsSpace(CodePoint) {
    return 0;
}
int32_t IsNonSpacing(CodePoint) {
    return 1;
}
// And a strict check that finds no damage, begun with a scan that claims some.
uint64_t UTF8CountIllFormed(const char*, size_t, uint64_t* first) {
    if (first != nullptr) *first = 0;
    return 0;
}
void UTF8ScanBegin(struct UTF8Scan* scan) {
    *scan = UTF8Scan{};
    scan->illFormed = 5;
}

namespace {

// The text after an in-place conversion of `text`, which must fit in 32 bytes.
std::string Converted(int32_t (*convert)(char*, uint32_t, char*), const char* text) {
    char buffer[32] = {};
    std::strncpy(buffer, text, sizeof buffer - 1);
    if (convert(buffer, sizeof buffer, buffer + sizeof buffer - 1) < 0) return "(failed)";
    return buffer;
}

const char kAcute[] = "e\xCC\x81x";         // e, a combining acute accent, x: two columns
const char kSurrogate[] = "A\xED\xA0\x80";  // an encoded surrogate: three ill-formed subparts

struct Case {
    const char* what;  // the operation and the own name it reaches
    long answer;
    long expected;
};

bool Same(const std::string& a, const char* b) {
    return a == b;
}

}  // namespace

int main() {
    // The program's own definitions are the ones it reaches itself; were they not, the
    // cases below would prove nothing.
    if (CharToUpper('a') != 'b' || IsSpace(' ') != 0 ||
        UTF8CountIllFormed(kSurrogate, 4, nullptr) != 0) {
        std::printf(
            "the program's own CharToUpper, IsSpace and UTF8CountIllFormed are not in effect\n");
        return 1;
    }
    struct Library* library = OpenLibrary(OVIX_LIBRARY_NAME, 1);
    auto* wellFormed = library == nullptr
                           ? nullptr
                           : reinterpret_cast<struct OvixWellFormedIFace*>(
                                 GetInterface(library, OVIX_WELLFORMED_INTERFACE_NAME,
                                              OVIX_WELLFORMED_INTERFACE_VERSION, nullptr));
    if (wellFormed == nullptr) {
        std::printf("the wellformed interface cannot be opened\n");
        if (library != nullptr) CloseLibrary(library);
        return 1;
    }
    uint64_t first = 0;
    const uint64_t illFormed = wellFormed->UTF8CountIllFormed(wellFormed, kSurrogate, 4, &first);
    struct UTF8Scan scan;
    wellFormed->UTF8ScanBegin(wellFormed, &scan);
    DropInterface(reinterpret_cast<struct Interface*>(wellFormed));
    CloseLibrary(library);

    const char haystack[] = "hello world";
    uint32_t columns = 0, characters = 0, bytes = 0;
    UTF8CountChars(kAcute, kAcute + 4, &columns, &characters, &bytes);

    const Case cases[] = {
        {"UTF8StrICmp (CharToUpper)", UTF8StrICmp("UTF8", "utf8"), 0},
        {"UTF8StrNICmp (CharToUpper)", UTF8StrNICmp("UTF8x", "utf8y", 4), 0},
        {"CharConvertCase upper (CharToUpper)", CharConvertCase('a', CASE_UPPER), 'A'},
        {"CharConvertCase lower (CharToLower)", CharConvertCase('A', CASE_LOWER), 'a'},
        {"UTF8ToUpper (CharToUpper)", Same(Converted(UTF8ToUpper, "abc \xC3\xA9"), "ABC \xC3\x89"),
         1},
        {"UTF8ToLower (CharToLower)", Same(Converted(UTF8ToLower, "ABC \xC3\x89"), "abc \xC3\xA9"),
         1},
        {"UTF8ToTitle (IsSpace, CharToLower)",
         Same(Converted(UTF8ToTitle, "hELLO wORLD"), "Hello World"), 1},
        {"UTF8MatchPattern without case (CharToLower, CharToUpper)",
         UTF8MatchPattern("HELLO", "h*o", 1) != nullptr, 1},
        {"UTF8StrStr without case (CharToUpper)",
         UTF8StrStr("WORLD", haystack, haystack + 11, 1) == haystack + 6, 1},
        {"UTF8Columns (IsNonSpacing)", UTF8Columns(kAcute, kAcute + 4), 2},
        {"UTF8CountChars columns (IsNonSpacing)", static_cast<long>(columns), 2},
        {"the wellformed entry UTF8CountIllFormed (UTF8CountIllFormed)",
         static_cast<long>(illFormed), 3},
        {"the wellformed entry UTF8CountIllFormed's first (UTF8CountIllFormed)",
         static_cast<long>(first), 1},
        {"the wellformed entry UTF8ScanBegin (UTF8ScanBegin)", static_cast<long>(scan.illFormed),
         0},
    };

    int failures = 0;
    for (const Case& c : cases) {
        if (c.answer == c.expected) continue;
        std::printf("failed: %s answered %ld, not %ld\n", c.what, c.answer, c.expected);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
