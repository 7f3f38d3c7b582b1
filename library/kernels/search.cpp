// Finding where a match may begin: the plain loop, and the entry point.
#include "library/kernels/search.h"

namespace ovix::kernels {

namespace {

// C0 and C1 only ever begin overlong forms; E0 and F0 begin one when the byte after is low, and F4
// to F7 can begin values above U+10FFFF, so these pass without looking further.
bool OddLead(uint8_t c) {
    return c == 0xC0 || c == 0xC1 || c == 0xE0 || c == 0xF0 || (c >= 0xF4 && c <= 0xF7);
}

// p is no zero byte.
bool BeginsOneOf(const uint8_t* p, const uint8_t* first, const uint8_t* second, int count) {
    // A `second` of 0 marks a one-byte character, and p[1] is read only otherwise; since p is not
    // zero, p[1] is at worst the terminator. A count of 0 never passes.
    for (int i = 0; i < count; ++i) {
        if (*p == first[i] && (second[i] == 0 || p[1] == second[i])) return true;
    }
    return false;
}

bool FarPasses(const SearchFilter& filter, const uint8_t* p) {
    // Reads p[0] to p[distance] and stops at the first zero, so no byte past the terminator is
    // read: with distance 3 and text "ab", i = 2 returns true.
    for (size_t i = 0; i <= filter.distance; ++i) {
        // Up to a zero, or past a byte that is not ASCII, the far byte tells nothing.
        if (p[i] == 0 || p[i] >= 0x80) return true;
    }
    return p[filter.distance] == filter.far[0] || p[filter.distance] == filter.far[1];
}

bool NextPasses(const SearchFilter& filter, const uint8_t* p) {
    size_t checked = 0;
    // `checked` carries the last stage's distance so each byte is scanned for a zero once: with
    // nextDistance {2, 5}, stage 0 scans p[1..2] and stage 1 scans p[3..5]. A distance of 0 ends
    // the stages.
    for (int k = 0; k < SearchFilter::kNextStages && filter.nextDistance[k] != 0; ++k) {
        for (size_t i = checked + 1; i <= filter.nextDistance[k]; ++i) {
            if (p[i] == 0) return true;
        }
        checked = filter.nextDistance[k];
        const uint8_t* next = p + checked;
        if ((*next & 0xC0) == 0x80 || OddLead(*next)) return true;
        if (!BeginsOneOf(next, filter.nextFirst[k], filter.nextSecond[k], filter.nextCount[k])) {
            return false;
        }
    }
    return true;
}

const uint8_t* FindPlain(const uint8_t* p, const uint8_t* end, const SearchFilter& filter) {
    for (; p < end; ++p) {
        // A zero is returned before FilterPasses is called, which keeps that function's
        // precondition; the caller sees the terminator and stops.
        if (*p == 0 || FilterPasses(filter, p)) return p;
    }
    return end;
}

const uint8_t* FindAsciiBytePlain(const uint8_t* p, uint8_t a, uint8_t b) {
    while (*p != a && *p != b && *p != 0 && *p < 0x80) ++p;
    return p;
}

}  // namespace

bool FilterPasses(const SearchFilter& filter, const uint8_t* p) {
    if (OddLead(*p)) return true;
    if (!BeginsOneOf(p, filter.first, filter.second, filter.firstCount)) return false;
    if (filter.distance != 0 && !FarPasses(filter, p)) return false;
    return NextPasses(filter, p);
}

const SearchKernels KernelTables<SearchKernels>::plain = {
    .findCandidate = FindPlain,
    .findAsciiByte = FindAsciiBytePlain,
};

const uint8_t* FindCandidate(KernelLevel level, const uint8_t* p, const uint8_t* end,
                             const SearchFilter& filter) {
    // An empty or inverted range returns `end` without reading, so no kernel is called with fewer
    // than one place.
    if (end <= p) return end;
    return KernelsFor<SearchKernels>(level).findCandidate(p, end, filter);
}

const uint8_t* FindAsciiByte(KernelLevel level, const uint8_t* p, uint8_t a, uint8_t b) {
    return KernelsFor<SearchKernels>(level).findAsciiByte(p, a, b);
}

}  // namespace ovix::kernels
