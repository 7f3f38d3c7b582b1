// Moving through UTF-8 text by whole characters: byte classes only, nothing decoded.
#include "library/strings/navigation.h"

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"

using ovix::utf8::Bytes;
using ovix::utf8::IsLead;
using ovix::utf8::IsSingle;
using ovix::utf8::IsTrail;
using ovix::utf8::Text;

namespace ovix::strings {

const uint8_t* StartOfCharacter(const uint8_t* p) {
    while (IsTrail(*p)) --p;
    return p;
}

const uint8_t* PastCharacter(const uint8_t* p) {
    if (IsLead(*p++)) {
        while (IsTrail(*p)) ++p;
    }
    return p;
}

const uint8_t* BeforeCharacter(const uint8_t* p) {
    --p;
    while (IsTrail(*p)) --p;
    return p;
}

const uint8_t* SkipLeadingTrailBytes(const uint8_t* p, const uint8_t* limit) {
    while ((limit == nullptr || p < limit) && IsTrail(*p)) ++p;
    return p;
}

const uint8_t* NextCharacter(const uint8_t* p, const uint8_t* limit) {
    // A stray trail byte is no character: the whole run of them is stepped over at once,
    // like the trail bytes behind a lead byte.
    const bool ownsTrailBytes = !IsSingle(*p);
    ++p;
    return ownsTrailBytes ? SkipLeadingTrailBytes(p, limit) : p;
}

size_t LengthOfCharacters(const uint8_t* text, int32_t count, const uint8_t* limit) {
    const uint8_t* start = SkipLeadingTrailBytes(text, limit);
    const uint8_t* p = start;
    for (int32_t n = 0; n < count; ++n) {
        if (limit != nullptr ? p >= limit : *p == 0) break;
        p = NextCharacter(p, limit);
    }
    return static_cast<size_t>(p - start);
}

}  // namespace ovix::strings

using namespace ovix::strings;

char* UTF8NextChar(const char* position) {
    if (position == nullptr) return nullptr;
    const uint8_t* p = Bytes(position);
    return Text(NextCharacter(p, nullptr));
}

char* UTF8PrevChar(const char* position) {
    if (position == nullptr) return nullptr;
    return Text(BeforeCharacter(StartOfCharacter(Bytes(position))));
}

char* UTF8MoveChars(const char* position, int32_t count) {
    if (position == nullptr) return nullptr;
    const uint8_t* p = StartOfCharacter(Bytes(position));
    for (int64_t n = count; n > 0; --n) p = PastCharacter(p);
    for (int64_t n = count; n < 0; ++n) p = BeforeCharacter(p);
    return Text(p);
}

char* UTF8EraseChar(char* position) {
    if (position == nullptr) return nullptr;
    auto* p = reinterpret_cast<uint8_t*>(position);
    if (IsTrail(*p)) return position;
    // Trail bytes behind a terminating zero are not part of the text.
    if (*p == 0) return position + 1;
    *p++ = 0;
    while (IsTrail(*p)) *p++ = 0;
    return reinterpret_cast<char*>(p);
}

uint32_t UTF8CharOffset(const char* text, int32_t count) {
    if (text == nullptr || *text == 0) return 0;
    // A count beyond the text stops at its terminating zero rather than running past it.
    return static_cast<uint32_t>(LengthOfCharacters(Bytes(text), count, nullptr));
}
