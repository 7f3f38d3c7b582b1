// Length, copy and concatenation of zero-terminated strings, by whole characters.
#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/kernels/count.h"
#include "library/kernels/level.h"
#include "library/strings/navigation.h"

using ovix::kernels::ActiveKernelLevel;
using ovix::kernels::CountNonTrailBytes;
using ovix::strings::SkipLeadingTrailBytes;
using ovix::utf8::Bytes;
using ovix::utf8::IsLead;
using ovix::utf8::IsTrail;

namespace {

const uint8_t* SourceStart(const char* source) {
    return SkipLeadingTrailBytes(Bytes(source), nullptr);
}

// Where a concatenation writes: the terminator of dest, or the start of the run of lead
// bytes in front of it, since a lead byte with none of its trail bytes is no character.
uint8_t* ConcatenationPoint(char* dest) {
    auto* start = reinterpret_cast<uint8_t*>(dest);
    uint8_t* p = start + std::strlen(dest);
    while (p > start && IsLead(p[-1])) --p;
    return p;
}

// Copies whole characters (a byte that is not a trail byte and every trail byte behind
// it, also behind a single byte) until the source ends or maxChars are copied; answers the
// position after them.
uint8_t* CopyCharacters(uint8_t* d, const uint8_t* s, uint32_t maxChars, bool* limitReached) {
    uint32_t n = 0;
    for (; n < maxChars && *s != 0; ++n) {
        *d++ = *s++;
        while (IsTrail(*s)) *d++ = *s++;
    }
    *limitReached = n == maxChars;
    return d;
}

}  // namespace

int32_t UTF8StrLen(const char* s) {
    if (s == nullptr) return 0;
    return static_cast<int32_t>(CountNonTrailBytes(ActiveKernelLevel(), SourceStart(s)));
}

int32_t UTF16StrLen(const uint16_t* s) {
    if (s == nullptr) return 0;
    int32_t count = 0;
    for (const uint16_t* p = s; *p != 0; ++p, ++count) {
        if ((p[0] & 0xFC00) == 0xD800 && (p[1] & 0xFC00) == 0xDC00) ++p;
    }
    return count;
}

int32_t UTF32StrLen(const uint32_t* s) {
    if (s == nullptr) return 0;
    int32_t count = 0;
    while (s[count] != 0) ++count;
    return count;
}

void UTF8StrCpy(char* dest, const char* source) {
    if (dest == nullptr || source == nullptr) return;
    const uint8_t* s = SourceStart(source);
    std::memcpy(dest, s, std::strlen(reinterpret_cast<const char*>(s)) + 1);
}

void UTF8StrNCpy(char* dest, const char* source, uint32_t maxChars) {
    if (dest == nullptr || source == nullptr || maxChars == 0) return;
    bool limitReached = false;
    uint8_t* d = CopyCharacters(reinterpret_cast<uint8_t*>(dest), SourceStart(source), maxChars,
                                &limitReached);
    // A copy that reached its limit stays unterminated, even when the source ends there.
    if (!limitReached) *d = 0;
}

void UTF8StrCat(char* dest, const char* source) {
    if (dest == nullptr || source == nullptr) return;
    const uint8_t* s = SourceStart(source);
    std::memcpy(ConcatenationPoint(dest), s, std::strlen(reinterpret_cast<const char*>(s)) + 1);
}

void UTF8StrNCat(char* dest, const char* source, uint32_t maxChars) {
    if (dest == nullptr || source == nullptr) return;
    bool limitReached = false;
    *CopyCharacters(ConcatenationPoint(dest), SourceStart(source), maxChars, &limitReached) = 0;
}
