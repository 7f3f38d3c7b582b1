// Finding where a match may begin: the plain loop, and the entry point.
#include "library/kernels/search.h"

namespace ovix::kernels {

namespace {

bool OddLead(uint8_t c) {
    return c == 0xC0 || c == 0xC1 || c == 0xE0 || c == 0xF0 || (c >= 0xF4 && c <= 0xF7);
}

const uint8_t* FindPlain(const uint8_t* p, const uint8_t* end, const SearchFilter& filter) {
    for (; p < end; ++p) {
        if (*p == 0 || FilterPasses(filter, p)) return p;
    }
    return end;
}

}  // namespace

bool FilterPasses(const SearchFilter& filter, const uint8_t* p) {
    if (OddLead(*p)) return true;
    bool first = false;
    for (int i = 0; i < filter.firstCount && !first; ++i) {
        first = *p == filter.first[i] && (filter.second[i] == 0 || p[1] == filter.second[i]);
    }
    if (!first || filter.distance == 0) return first;
    for (size_t i = 0; i <= filter.distance; ++i) {
        // Up to a zero, or past a byte that is not ASCII, the far byte tells nothing.
        if (p[i] == 0 || p[i] >= 0x80) return true;
    }
    return p[filter.distance] == filter.far[0] || p[filter.distance] == filter.far[1];
}

const SearchKernels KernelTables<SearchKernels>::plain = {
    .findCandidate = FindPlain,
};

const uint8_t* FindCandidate(KernelLevel level, const uint8_t* p, const uint8_t* end,
                             const SearchFilter& filter) {
    if (end <= p) return end;
    return KernelsFor<SearchKernels>(level).findCandidate(p, end, filter);
}

}  // namespace ovix::kernels
