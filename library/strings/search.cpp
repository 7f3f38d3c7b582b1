// Search, tokenising and splicing of UTF-8 text in place.
#include "library/kernels/search.h"

#include <cstring>

#include "library/chars/properties.h"
#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/kernels/compare.h"
#include "library/strings/case_partners.h"
#include "library/strings/navigation.h"
#include "library/strings/walk.h"

using namespace ovix::strings;
using ovix::kernels::SearchFilter;
using ovix::utf8::Bytes;
using ovix::utf8::Text;

namespace {

// The bytes a match's first character can begin with besides its own encoding: an
// overlong form, or (for U+FFFD) a value above U+10FFFF; the search filter passes them.
bool OddLead(uint8_t c) {
    return c == 0xC0 || c == 0xC1 || c == 0xE0 || c == 0xF0 || (c >= 0xF4 && c <= 0xF7);
}

// A needle that the filtered search can take: whole characters, each in its one shortest
// form, so that text equal to it byte for byte matches it, and text that differs from it
// matches only where it holds another form of a character, which the filter and the
// check below find. Without case, its characters in uppercase.
struct Needle {
    static constexpr size_t kMaxFolded = 64;
    const uint8_t* bytes;
    size_t length;
    uint32_t count;
    bool ignoreCase;
    CodePoint folded[kMaxFolded];
    SearchFilter filter;
};

// Adds the character's first two bytes (one for ASCII) to a filter's list.
bool AddBeginning(uint8_t* firsts, uint8_t* seconds, int* count, CodePoint c) {
    char encoded[4];
    const uint32_t unit = static_cast<uint32_t>(c);
    UTF32ToUTF8(&unit, 1, encoded, 4, nullptr);
    uint8_t lead = static_cast<uint8_t>(encoded[0]);
    uint8_t second = c < 0x80 ? 0 : static_cast<uint8_t>(encoded[1]);
    for (int i = 0; i < *count; ++i) {
        if (firsts[i] == lead && seconds[i] == second) return true;
    }
    if (*count == SearchFilter::kMaxFirst) return false;
    firsts[*count] = lead;
    seconds[*count] = second;
    ++*count;
    return true;
}

// The beginnings of c and, without case, of every character that matches it; *shortest
// becomes the length of the shortest of them.
bool AddCharacter(uint8_t* firsts, uint8_t* seconds, int* count, CodePoint c, bool ignoreCase,
                  uint32_t* shortest) {
    CodePoint partners[SearchFilter::kMaxFirst];
    size_t partnerCount = 1;
    partners[0] = c;
    if (ignoreCase) {
        partnerCount = CasePartners(c, Fold::kUpper, partners, SearchFilter::kMaxFirst);
        if (partnerCount > SearchFilter::kMaxFirst) return false;
    }
    *shortest = 4;
    for (size_t i = 0; i < partnerCount; ++i) {
        if (!AddBeginning(firsts, seconds, count, partners[i])) return false;
        uint32_t length = ovix::utf8::EncodedLength(partners[i]);
        if (length < *shortest) *shortest = length;
    }
    return true;
}

bool PlanNeedle(const uint8_t* bytes, uint32_t count, bool ignoreCase, Needle* needle) {
    needle->bytes = bytes;
    needle->count = count;
    needle->ignoreCase = ignoreCase;
    const uint8_t* p = bytes;
    for (uint32_t i = 0; *p != 0; ++i) {
        CodePoint value;
        const uint8_t* next;
        if (!ReadWholeChar(p, nullptr, &value, &next)) return false;
        if (ovix::utf8::EncodedLength(value) != static_cast<uint32_t>(next - p) ||
            value == static_cast<CodePoint>(ovix::utf8::kReplacement)) {
            return false;
        }
        if (ignoreCase && i < Needle::kMaxFolded) needle->folded[i] = Folded(value, Fold::kUpper);
        p = next;
    }
    needle->length = static_cast<size_t>(p - bytes);
    SearchFilter& filter = needle->filter;
    filter = SearchFilter{};
    CodePoint first = 0;
    const uint8_t* second = bytes;
    ReadWholeChar(bytes, nullptr, &first, &second);
    uint32_t shortest;
    if (!AddCharacter(filter.first, filter.second, &filter.firstCount, first, ignoreCase,
                      &shortest)) {
        return false;
    }
    // The next two characters where the first is not ASCII, or is followed by one that
    // is not: a filter on one character alone lets through too many places in text of
    // one script. A shorter case partner of a character would put the next elsewhere.
    if (*second != 0 && (first >= 0x80 || *second >= 0x80)) {
        const uint8_t* at = second;
        uint32_t before = shortest;
        for (int k = 0; k < SearchFilter::kNextStages && *at != 0; ++k) {
            CodePoint c;
            const uint8_t* after;
            if (before != static_cast<uint32_t>(at - bytes) -
                              static_cast<uint32_t>(k == 0 ? 0 : filter.nextDistance[k - 1]) ||
                !ReadWholeChar(at, nullptr, &c, &after) ||
                !AddCharacter(filter.nextFirst[k], filter.nextSecond[k], &filter.nextCount[k], c,
                              ignoreCase, &before)) {
                filter.nextCount[k] = 0;
                break;
            }
            filter.nextDistance[k] = static_cast<size_t>(at - bytes);
            at = after;
        }
    }
    size_t ascii = 0;
    while (ascii < needle->length && bytes[ascii] < 0x80) ++ascii;
    if (ascii >= 2) {
        filter.distance =
            ascii - 1 < SearchFilter::kMaxDistance ? ascii - 1 : SearchFilter::kMaxDistance;
        uint8_t far = bytes[filter.distance];
        filter.far[0] = far;
        filter.far[1] = far;
        if (ignoreCase) {
            uint8_t lower = ovix::kernels::FoldAsciiLetter(far);
            filter.far[0] = lower;
            filter.far[1] = lower >= 'a' && lower <= 'z' ? static_cast<uint8_t>(lower - 32) : lower;
        }
    }
    return true;
}

// Whether the needle matches at h, a character start that the filter passed.
bool MatchesAt(const Needle& needle, const uint8_t* h) {
    const char* text = reinterpret_cast<const char*>(needle.bytes);
    if (!needle.ignoreCase) {
        size_t j = 0;
        while (j < needle.length && h[j] == needle.bytes[j]) ++j;
        if (j == needle.length) return true;
        // At a character of the needle, text that is no shortest form may still read as
        // that character; inside one, a differing byte makes another value or none.
        if (ovix::utf8::IsTrail(needle.bytes[j])) return false;
        if (!ovix::utf8::IsTrail(h[j]) && !OddLead(h[j])) return false;
        return UTF8StrNCmp(text, Text(h), needle.count) == 0;
    }
    if (needle.count > Needle::kMaxFolded) {
        return UTF8StrNICmp(text, Text(h), needle.count) == 0;
    }
    const uint8_t* p = h;
    for (uint32_t i = 0;; ++i) {
        CodePoint value;
        const uint8_t* next;
        if (!ReadWholeChar(p, nullptr, &value, &next)) {
            return UTF8StrNICmp(text, Text(h), needle.count) == 0;
        }
        if (Folded(value, Fold::kUpper) != needle.folded[i]) return false;
        if (i + 1 == needle.count) return true;
        if (*next == 0) return false;
        p = next;
    }
}

const char* FilteredSearch(const Needle& needle, const uint8_t* h, const uint8_t* end) {
    const ovix::kernels::KernelLevel level = ovix::kernels::ActiveKernelLevel();
    for (;; ++h) {
        h = ovix::kernels::FindCandidate(level, h, end, needle.filter);
        if (h >= end || *h == 0) return nullptr;
        if (MatchesAt(needle, h)) return Text(h);
    }
}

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
    Needle planned;
    if (PlanNeedle(Bytes(needle), count, ignoreCase != 0, &planned)) {
        return const_cast<char*>(FilteredSearch(planned, h, Bytes(searchEnd)));
    }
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
