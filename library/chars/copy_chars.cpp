// Bounded copy of whole UTF-8 characters under a character limit and a byte size.
#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"

using ovix::utf8::IsTrail;

namespace {

// Four or more trail bytes cannot belong to a character that started before them.
constexpr uint32_t maxLeadingTrails = 3;
constexpr uint32_t maxCharLength = 4;

}  // namespace

int32_t UTF8CopyChars(char* dest, const char* source, uint32_t maxChars, uint32_t size,
                      uint32_t* copied) {
    if (copied != nullptr) *copied = 0;
    if (dest == nullptr || source == nullptr) return -1;
    // A size above 0x7FFFFFFF is a negative one and counts as none. It is refused before
    // the destination's trail bytes are stepped over, a deliberate order: either order
    // answers -1 and writes nothing, but only this one keeps the step within `size`;
    // read as unsigned, a negative size would let it look at bytes never offered.
    if (static_cast<int32_t>(size) <= 0) return -1;

    // Stepping over the destination's leading trail bytes uses up room; never look at
    // a byte beyond the room there is.
    uint32_t skipped = 0;
    while (size > 0 && IsTrail(*dest)) {
        if (skipped == maxLeadingTrails) return -1;
        ++skipped;
        ++dest;
        --size;
    }
    if (size == 0) return -1;
    for (skipped = 0; IsTrail(*source); ++source) {
        if (skipped == maxLeadingTrails) return -1;
        ++skipped;
    }

    // Room for the terminator is taken first.
    uint32_t used = 1;
    uint32_t allowance = maxChars;
    if (*source != 0 && maxChars != 0 && size != 1) {
        do {
            uint32_t length = 1;
            while (length <= maxCharLength && IsTrail(source[length])) ++length;
            // A longer run is no character; a character that does not fit is not started.
            if (length > maxCharLength || used + length > size) break;
            std::memcpy(dest + used - 1, source, length);
            source += length;
            used += length;
            --allowance;
        } while (*source != 0 && allowance != 0 && used < size);
    }
    dest[used - 1] = 0;
    if (copied != nullptr) *copied = maxChars - allowance;
    return static_cast<int32_t>(used - 1);
}
