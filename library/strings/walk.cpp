/*
 * Decodes one UTF-8 character for walks that must never stall: a trail byte at `at` is
 * resynchronised within `floor` and `end`, decoding sees at most four bytes, and a result that
 * does not move past `at` is reported as malformed, not as a step.
 */
#include "library/strings/walk.h"

#include "library/codec/utf8_bytes.h"

using namespace ovix::utf8;

namespace ovix::strings {

namespace {

CharRead Malformed(const char* at, CodePoint error) {
    return {Read::kMalformed, error, at, at};
}

}  // namespace

CharRead ReadChar(const char* floor, const char* at, const char* end) {
    if (AtTextEnd(at, end)) return {Read::kEnd, 0, at, at};
    const char* start = at;
    if (IsTrail(*Bytes(at))) {
        Resynchronised found = Resynchronise(Bytes(at), end ? Bytes(end) : nullptr, Bytes(floor));
        if (!found.found) return Malformed(at, OVIX_ERROR_RESYNC);
        start = Text(found.position);
        // A resynchronisation that skips to the text's end ends the walk instead of being decoded.
        if (start > at && AtTextEnd(start, end)) return {Read::kEnd, 0, start, start};
    }
    const char* bound = end != nullptr && end - at < 4 ? end : at + 4;
    const char* next = nullptr;
    CodePoint value = UTF8GetCodePoint(start, bound, &next);
    if (value < 0) return Malformed(at, value);
    // Resynchronisation can answer `at` itself or an earlier position.
    if (Advanced(at, next) == nullptr) return Malformed(at, OVIX_ERROR_RESYNC);
    return {Read::kChar, value, start, next};
}

}  // namespace ovix::strings
