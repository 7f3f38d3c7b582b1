// Search, tokenising and splicing of UTF-8 text in place.
#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/strings/navigation.h"
#include "library/strings/walk.h"

using namespace ovix::strings;
using ovix::utf8::Bytes;
using ovix::utf8::Text;

namespace {

enum class Delimiter { kNo, kYes, kUndecodable };

Delimiter IsDelimiter(CodePoint c, const char* delimiters) {
    const char* p = delimiters;
    for (;;) {
        CharRead read = ReadChar(delimiters, p, nullptr);
        if (read.kind == Read::kEnd) return Delimiter::kNo;
        if (read.kind == Read::kMalformed) return Delimiter::kUndecodable;
        if (read.value == c) return Delimiter::kYes;
        p = read.next;
    }
}

}  // namespace

char* UTF8StrStr(const char* needle, const char* haystack, const char* searchEnd,
                 uint32_t ignoreCase) {
    if (needle == nullptr || haystack == nullptr || *needle == 0 || *haystack == 0) {
        return nullptr;
    }
    needle = Text(SkipLeadingTrailBytes(Bytes(needle), nullptr));
    const uint8_t* h = SkipLeadingTrailBytes(Bytes(haystack), nullptr);
    int32_t n = UTF8StrLen(needle);
    if (n <= 0) return nullptr;
    auto count = static_cast<uint32_t>(n);
    // A match needs the whole needle, so none starts at the terminating zero; stopping
    // there also keeps a searchEnd beyond the text from walking past it. Stray trail bytes
    // behind a single byte are no character start.
    for (; h < Bytes(searchEnd) && *h != 0; h = SkipLeadingTrailBytes(PastCharacter(h), nullptr)) {
        const char* at = Text(h);
        int32_t order =
            ignoreCase != 0 ? UTF8StrNICmp(needle, at, count) : UTF8StrNCmp(needle, at, count);
        if (order == 0) return Text(h);
    }
    return nullptr;
}

char* UTF8StrTok(char* text, const char* delimiters, char** savePos) {
    if (savePos == nullptr) return nullptr;
    char* p = text != nullptr ? text : *savePos;
    if (delimiters == nullptr) p = nullptr;
    char* token = p;
    const char* floor = p;
    while (p != nullptr && *p != 0) {
        CharRead read = ReadChar(floor, p, nullptr);
        if (read.kind == Read::kEnd || (read.kind == Read::kChar && read.value == 0)) break;
        // A character that cannot be decoded matches no delimiter and stays in the token.
        Delimiter delimiter = IsDelimiter(read.value, delimiters);
        if (delimiter == Delimiter::kUndecodable) {
            *savePos = nullptr;
            return nullptr;
        }
        if (delimiter == Delimiter::kYes) {
            if (p != token) {
                *savePos = UTF8EraseChar(p);
                return token;
            }
            token = UTF8NextChar(p);
        }
        p = UTF8NextChar(p);
    }
    *savePos = nullptr;
    return token == nullptr || *token == 0 ? nullptr : token;
}

char* UTF8Splice(char* buffer, char* textEnd, int32_t removeCount, const char* insertText,
                 int32_t insertCount) {
    // textEnd first: an empty text may end its block, and then *buffer lies outside it.
    if (buffer == nullptr || textEnd <= buffer || *buffer == 0) return textEnd;
    if (insertText == nullptr) insertCount = 0;
    // Counts beyond the text stop at its end: at textEnd for the buffer, at the terminating
    // zero for the inserted text.
    size_t removed =
        removeCount > 0 ? LengthOfCharacters(Bytes(buffer), removeCount, Bytes(textEnd)) : 0;
    size_t inserted =
        insertCount > 0 ? LengthOfCharacters(Bytes(insertText), insertCount, nullptr) : 0;
    std::memmove(buffer + inserted, buffer + removed,
                 static_cast<size_t>(textEnd - buffer) - removed);
    if (inserted > 0) std::memmove(buffer, insertText, inserted);
    return textEnd + inserted - removed;
}
