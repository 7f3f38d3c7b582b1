#include "walk.h"

#include "utf8_bytes.h"

using namespace ovix::utf8;

namespace ovix::strings {

namespace {

CharRead Malformed(const char* at, CodePoint error) {
    return {Read::kMalformed, error, at, at};
}

// Whether the backward scan of resynchronisation from a trail byte at `at` finds its lead
// byte without reading before `floor`.
bool LeadWithinReach(const char* floor, const char* at) {
    const uint8_t* p = Bytes(at);
    for (int steps = 0; steps < 3; ++steps) {
        if (p == Bytes(floor)) return false;
        if (IsLead(*--p)) return true;
    }
    return false;
}

}  // namespace

CharRead ReadChar(const char* floor, const char* at, const char* end) {
    if (AtTextEnd(at, end)) return {Read::kEnd, 0, at, at};
    const char* start = at;
    if (IsTrail(*Bytes(at))) {
        if (!LeadWithinReach(floor, at)) return Malformed(at, OVIX_ERROR_RESYNC);
        Resynchronised found = Resynchronise(Bytes(at), end ? Bytes(end) : nullptr);
        if (!found.found) return Malformed(at, OVIX_ERROR_RESYNC);
        start = Text(found.position);
        if (start > at && AtTextEnd(start, end)) return {Read::kEnd, 0, start, start};
    }
    const char* bound = end != nullptr && end - at < 4 ? end : at + 4;
    const char* next = nullptr;
    CodePoint value = UTF8GetCodePoint(start, bound, &next);
    if (value < 0) return Malformed(at, value);
    if (Advanced(at, next) == nullptr) return Malformed(at, OVIX_ERROR_RESYNC);
    return {Read::kChar, value, start, next};
}

}  // namespace ovix::strings
