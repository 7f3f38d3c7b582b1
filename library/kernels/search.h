// Finding where a match may begin, at each kernel level; the Scalar level is the plain
// loop and the reference for the others. A search goes through the places a filter
// lets pass and compares its needle at each with the plain comparison, so the filter
// may let through more places than match, never fewer.
#ifndef OVIX_KERNELS_SEARCH_H
#define OVIX_KERNELS_SEARCH_H

#include <cstddef>
#include <cstdint>

#include "library/kernels/level.h"

namespace ovix::kernels {

// The bytes a match can begin with. A place passes when it holds a lead byte that can
// begin an overlong form or one above U+10FFFF (C0, C1, E0, F0, F4-F7), which decode to
// values that other bytes encode, or when its bytes begin one of the first characters:
// its byte is one of `first`, and where `second` is not 0 the byte after it is that
// `second`. Such a place must pass two more tests where they are set:
//  - When `distance` is not 0, it holds one of `far` that many bytes on, unless a byte
//    from the place up to there is a zero or not ASCII: the test holds for needles whose
//    first `distance` + 1 bytes are ASCII, which a match in ASCII text repeats byte for
//    byte.
//  - For each stage k whose `nextDistance[k]` is not 0 (stage 1 only after stage 0),
//    the bytes that many on begin one of the stage's characters (`nextFirst[k]`,
//    `nextSecond[k]` as above), unless a byte up to there is a zero, or the byte there
//    or at an earlier stage's distance is a trail byte or one of the lead bytes above:
//    where the characters before were whole and in their shortest forms, the next one
//    begins there.
struct SearchFilter {
    static constexpr int kMaxFirst = 4;
    static constexpr size_t kMaxDistance = 63;
    static constexpr size_t kMaxNextDistance = 8;
    static constexpr int kNextStages = 2;
    uint8_t first[kMaxFirst];
    uint8_t second[kMaxFirst];
    int firstCount;
    size_t distance;
    uint8_t far[2];
    size_t nextDistance[kNextStages];
    uint8_t nextFirst[kNextStages][kMaxFirst];
    uint8_t nextSecond[kNextStages][kMaxFirst];
    int nextCount[kNextStages];
};

// Whether the filter lets a match begin at p, which is not the terminator; reads no
// byte past a zero.
bool FilterPasses(const SearchFilter& filter, const uint8_t* p);

// The first place from p, below `end`, that holds a zero byte or that the filter lets
// pass; `end` when there is none. The text at p is zero-terminated; the vector levels
// read whole blocks, never past the page that holds its terminator.
const uint8_t* FindCandidate(KernelLevel level, const uint8_t* p, const uint8_t* end,
                             const SearchFilter& filter);

// The first byte from p that is `a` or `b`, a zero or a byte above ASCII: where a search
// over ASCII text may go on, for the wildcard matcher's search after * or #?, which
// reads nothing but ASCII. The text at p is zero-terminated; the vector levels read
// blocks of at most 64 bytes, never past the page that holds its terminator.
const uint8_t* FindAsciiByte(KernelLevel level, const uint8_t* p, uint8_t a, uint8_t b);

struct SearchKernels {
    const uint8_t* (*findCandidate)(const uint8_t* p, const uint8_t* end,
                                    const SearchFilter& filter);
    const uint8_t* (*findAsciiByte)(const uint8_t* p, uint8_t a, uint8_t b);
};

template <>
struct KernelTables<SearchKernels> {
    static const SearchKernels plain, sse2, avx2, avx512;
};

}  // namespace ovix::kernels

#endif
