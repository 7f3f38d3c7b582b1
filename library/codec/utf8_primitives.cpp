// Single UTF-8 characters: position decoders, stream decoders, lengths and byte tests.
#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/kernels/count.h"
#include "library/kernels/level.h"

using namespace ovix::utf8;
using ovix::kernels::ActiveKernelLevel;
using ovix::kernels::CountDeclaredSteps;

namespace {

// The common body of the position decoders: the raw value (up to 0x1FFFFF) or -1/-2.
// `next` is written on success and when resynchronisation fails.
int32_t DecodeAtPosition(const char* position, const char* end, const char** next) {
    Resynchronised start = Resynchronise(Bytes(position), nullptr);
    if (!start.found) {
        if (next) *next = Text(start.position);
        return OVIX_ERROR_RESYNC;
    }
    const uint8_t* p = start.position;
    const uint8_t* bound = Bytes(end);
    uint8_t lead = *p++;
    uint32_t value = lead;
    if (!IsSingle(lead)) {
        if (!IsValidLead(lead)) return OVIX_ERROR_DAMAGED;
        value = LeadBits(lead);
        for (unsigned n = TrailBytesAfter(lead); n > 0; --n, ++p) {
            if (p >= bound || !IsTrail(*p)) return OVIX_ERROR_RESYNC;
            value = AddTrail(value, *p);
        }
    }
    if (next) *next = Text(p);
    return static_cast<int32_t>(value);
}

}  // namespace

CodePoint UTF8GetCodePoint(const char* position, const char* end, const char** next) {
    int32_t value = DecodeAtPosition(position, end, next);
    return value > static_cast<int32_t>(kLastCodePoint) ? kReplacement : value;
}

uint32_t UTF8GetUTF16Char(const char* position, const char* end, const char** next) {
    int32_t value = DecodeAtPosition(position, end, next);
    if (value < 0x10000) return static_cast<uint32_t>(value);  // errors stay as -1, -2
    if (value > static_cast<int32_t>(kLastCodePoint)) return kReplacement;
    uint32_t v = static_cast<uint32_t>(value) - 0x10000;
    return (0xD800 + (v >> 10)) << 16 | (0xDC00 + (v & 0x3FF));
}

CodePoint SurrogatePairToCodePoint(uint32_t pair) {
    uint32_t high = pair >> 16;
    uint32_t low = pair & 0xFFFF;
    if ((high & 0xFC00) != 0xD800 || (low & 0xFC00) != 0xDC00) return 0;
    return static_cast<CodePoint>(((high & 0x3FF) << 10 | (low & 0x3FF)) + 0x10000);
}

uint32_t UTF8LengthOfUTF16Unit(uint32_t unit) {
    unit &= 0xFFFF;
    if (unit < 0x80) return 1;
    if (unit < 0x800) return 2;
    if (unit >= 0xD800 && unit <= 0xDBFF) return 4;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;  // counted with its high surrogate
    return 3;
}

uint32_t UTF8LengthOfCodePoint(CodePoint cp) {
    return EncodedLength(cp);
}

int32_t UTF8IsCharStart(const char* position) {
    return IsTrail(*Bytes(position)) ? 0 : 1;
}

char* UTF8SkipTrailBytes(const char* position) {
    const uint8_t* p = Bytes(position);
    while (IsTrail(*p)) ++p;
    return Text(p);
}

char* UTF8DecodeChar(const char* position, CodePoint* cpOut) {
    return Text(DecodeStrict(Bytes(position), nullptr, cpOut));
}

char* UTF8DecodeCharLoose(const char* position, uint32_t* cpOut, uint32_t* errorCount) {
    const uint8_t* s = Bytes(position);
    uint8_t b = *s;
    const uint8_t* p = s + 1;
    for (;;) {
        if (b < 0xC0) {
            *cpOut = b;
            return Text(p);
        }
        unsigned n;
        uint32_t value;
        if (b < 0xF8) {
            n = TrailBytesAfter(b);
            value = LeadBits(b);
        } else {
            // 5- and 6-byte forms of the old definition are read, but counted as errors.
            n = b < 0xFC ? 4 : 5;
            value = b & (b < 0xFC ? 0x03u : 0x01u);
            ++*errorCount;
        }
        bool broken = false;
        for (; n > 0; --n) {
            uint8_t t = *p++;
            if (!IsTrail(t)) {
                broken = true;
                break;
            }
            value = AddTrail(value, t);
        }
        if (!broken) {
            *cpOut = value;
            return Text(p);
        }
        // A doubled lead before a trail byte: pass the run of lead bytes, counting each
        // byte read, and decode again from the first byte that is not a lead.
        if (p == s + 2 && IsLead(s[1]) && s[2] >= 0x80) {
            p = s + 1;
            if (IsLead(*s)) {
                uint8_t read;
                do {
                    read = *p++;
                    ++*errorCount;
                } while (IsLead(read));
            }
            b = *s;
            --p;
            s = p;
            continue;
        }
        *cpOut = *s;
        return Text(s + 1);
    }
}

uint32_t UTF8CountBetween(const char* start, const char* end) {
    // An empty range may sit one past its block: nothing of it is read.
    if (start >= end) return 0;
    const uint8_t* p = Bytes(start);
    if (IsTrail(*p)) {
        // The character that holds `start` is counted, from its lead byte.
        p = FindLeadBefore(p);
        if (p == nullptr) return 0;
    }
    const uint8_t* bound = Bytes(end);
    if (p >= bound) return 0;
    return CountDeclaredSteps(ActiveKernelLevel(), p, bound);
}
