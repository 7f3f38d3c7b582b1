// Every comparison kernel the processor runs against the plain Scalar level: equal and
// differing text, bytes of every class, zero bytes and limits, at lengths around the
// 64-byte block and at both edges of a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "library/kernels/compare.h"
#include "library/kernels/level.h"
#include "tests/kernels/guarded_page.h"
#include "tests/reference/kernel_levels.h"

namespace {

using namespace ovix::kernels;
using Bytes = std::vector<uint8_t>;

// Mostly letters of both cases, so that folding matters, with now and then a byte that
// ends the comparison: one beside a letter in its place, or a zero.
uint8_t DrawByte(std::mt19937& random) {
    static const uint8_t kOdd[] = {0x00, 0x7F, 0x80, 0xC3, 0xFF, '@', '[', '`', '{', 0x01};
    uint32_t pick = random() % 100;
    if (pick < 94) return static_cast<uint8_t>((pick % 2 ? 'a' : 'A') + random() % 26);
    return kOdd[random() % std::size(kOdd)];
}

// b is a copy of a, its letters changed in case when `mixCase`, and one byte changed at
// `changeAt` (none when it lies beyond the text).
Bytes Partner(const Bytes& a, bool mixCase, size_t changeAt, uint8_t changed,
              std::mt19937& random) {
    Bytes b = a;
    for (uint8_t& c : b) {
        if (mixCase && std::isalpha(c) && random() % 2) c ^= 0x20;
    }
    if (changeAt < b.size() - 1) b[changeAt] = changed;
    return b;
}

size_t ByHand(const Bytes& a, const Bytes& b, size_t limit, bool fold) {
    size_t n = 0;
    auto folded = [fold](uint8_t c) { return fold ? FoldAsciiLetter(c) : c; };
    while (n < limit && a[n] != 0 && a[n] < 0x80 && folded(a[n]) == folded(b[n])) ++n;
    return n;
}

TEST(CompareKernels, SameAsciiPrefixAtEveryLengthAndLimit) {
    std::mt19937 random(31);
    for (size_t length = 0; length <= 200; ++length) {
        Bytes a(length + 1, 0);
        bool plain = length % 3 != 0;  // only letters, so the texts run to their ends
        for (size_t i = 0; i < length; ++i) {
            a[i] = plain ? static_cast<uint8_t>('a' + random() % 26) : DrawByte(random);
        }
        for (bool fold : {false, true}) {
            for (size_t changeAt : {length / 2, length - 1, length + 5, size_t{63}, size_t{64}}) {
                uint8_t changed = DrawByte(random);
                Bytes b = Partner(a, fold, changeAt, changed, random);
                for (size_t limit :
                     {size_t{0}, size_t{1}, length / 3, size_t{64}, length, length + 1, SIZE_MAX}) {
                    size_t expected =
                        SameAsciiPrefix(KernelLevel::Scalar, a.data(), b.data(), limit, fold);
                    ASSERT_EQ(expected, ByHand(a, b, limit, fold));
                    for (KernelLevel level : reference::RunnableKernelLevels()) {
                        ASSERT_EQ(SameAsciiPrefix(level, a.data(), b.data(), limit, fold), expected)
                            << KernelLevelName(level) << " length " << length << " fold " << fold
                            << " change at " << changeAt << " limit " << limit;
                    }
                }
            }
        }
    }
}

// The two strings at different distances from their blocks, so that their loads never
// line up the same way.
TEST(CompareKernels, SameAsciiPrefixAtEveryAlignment) {
    std::mt19937 random(32);
    for (size_t shiftA = 0; shiftA < 64; ++shiftA) {
        for (size_t shiftB = 0; shiftB < 64; shiftB += 5) {
            size_t length = 130 + random() % 70;
            Bytes a(shiftA + length + 1, 0x41);
            Bytes b(shiftB + length + 1, 0x41);
            for (size_t i = 0; i < length; ++i) {
                a[shiftA + i] = DrawByte(random);
                b[shiftB + i] = random() % 50 == 0 ? DrawByte(random) : a[shiftA + i] ^ 0x20;
            }
            a.back() = b.back() = 0;
            for (bool fold : {false, true}) {
                const uint8_t* pa = a.data() + shiftA;
                const uint8_t* pb = b.data() + shiftB;
                size_t expected = SameAsciiPrefix(KernelLevel::Scalar, pa, pb, SIZE_MAX, fold);
                for (KernelLevel level : reference::RunnableKernelLevels()) {
                    ASSERT_EQ(SameAsciiPrefix(level, pa, pb, SIZE_MAX, fold), expected)
                        << KernelLevelName(level) << " shifts " << shiftA << " " << shiftB;
                }
            }
        }
    }
}

// Equal strings that end at every place near the end of a page, and the other string
// somewhere else on it: no block may be read from the page after.
TEST(CompareKernels, SameAsciiPrefixStaysInsideThePage) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    uint8_t* text = page.data();
    const size_t size = page.size();
    for (size_t length = 0; length < 200; ++length) {
        for (size_t gap = 1; gap < 5; ++gap) {
            std::memset(text, 'x', size);
            uint8_t* a = text + size - 1 - length;  // its terminator is the page's last byte
            uint8_t* b = text + (gap * 61) % 300;
            for (size_t i = 0; i < length; ++i) a[i] = static_cast<uint8_t>('a' + i % 26);
            a[length] = 0;
            std::memcpy(b, a, length + 1);
            for (bool fold : {false, true}) {
                for (KernelLevel level : reference::RunnableKernelLevels()) {
                    ASSERT_EQ(SameAsciiPrefix(level, a, b, SIZE_MAX, fold), length)
                        << KernelLevelName(level) << " length " << length;
                    ASSERT_EQ(SameAsciiPrefix(level, b, a, SIZE_MAX, fold), length)
                        << KernelLevelName(level) << " length " << length;
                    ASSERT_EQ(AsciiRun(level, a, nullptr, SIZE_MAX), length)
                        << KernelLevelName(level) << " length " << length;
                }
            }
        }
    }
}

// Any byte but zero may agree: text of other scripts, damaged or not, with now and then
// a zero or a difference, at every length and limit and at different distances from
// their blocks.
TEST(CompareKernels, SameBytePrefixOfAnyBytes) {
    std::mt19937 random(34);
    auto draw = [&random] {
        uint32_t pick = random() % 100;
        if (pick < 2) return uint8_t{0};
        if (pick < 60) return static_cast<uint8_t>(0x80 + random() % 64);  // trail bytes
        return static_cast<uint8_t>(1 + random() % 255);
    };
    for (size_t length = 0; length <= 300; ++length) {
        size_t shiftA = random() % 64;
        size_t shiftB = random() % 64;
        Bytes a(shiftA + length + 1, 0xD0);
        Bytes b(shiftB + length + 1, 0xD0);
        for (size_t i = 0; i < length; ++i) a[shiftA + i] = draw();
        a.back() = 0;
        std::copy(a.begin() + static_cast<long>(shiftA), a.end(),
                  b.begin() + static_cast<long>(shiftB));
        if (length != 0 && random() % 3 != 0) b[shiftB + random() % length] ^= 0x20;
        const uint8_t* pa = a.data() + shiftA;
        const uint8_t* pb = b.data() + shiftB;
        for (size_t limit : {size_t{0}, size_t{1}, length / 2, size_t{64}, size_t{127},
                             size_t{128}, length, SIZE_MAX}) {
            size_t byHand = 0;
            while (byHand < limit && pa[byHand] != 0 && pa[byHand] == pb[byHand]) ++byHand;
            ASSERT_EQ(SameBytePrefix(KernelLevel::Scalar, pa, pb, limit), byHand);
            for (KernelLevel level : reference::RunnableKernelLevels()) {
                ASSERT_EQ(SameBytePrefix(level, pa, pb, limit), byHand)
                    << KernelLevelName(level) << " length " << length << " shifts " << shiftA
                    << " " << shiftB << " limit " << limit;
            }
        }
    }
}

// Equal strings of two-byte characters that end at every place near the end of a page:
// the blocks taken two at a time must stop at the page as the single ones do.
TEST(CompareKernels, SameBytePrefixStaysInsideThePage) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    uint8_t* text = page.data();
    const size_t size = page.size();
    for (size_t length = 0; length < 300; ++length) {
        std::memset(text, 0xD0, size);
        uint8_t* a = text + size - 1 - length;
        uint8_t* b = text + (length * 37) % 500;
        for (size_t i = 0; i < length; ++i) a[i] = i % 2 ? 0xBB : 0xD0;
        a[length] = 0;
        std::memmove(b, a, length + 1);
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            ASSERT_EQ(SameBytePrefix(level, a, b, SIZE_MAX), length)
                << KernelLevelName(level) << " length " << length;
            ASSERT_EQ(SameBytePrefix(level, b, a, SIZE_MAX), length)
                << KernelLevelName(level) << " length " << length;
        }
    }
}

TEST(CompareKernels, AsciiRunWithAndWithoutAnEnd) {
    std::mt19937 random(33);
    for (size_t length = 0; length <= 200; ++length) {
        Bytes text(length + 1, 0);
        for (size_t i = 0; i < length; ++i) {
            text[i] = random() % 40 == 0 ? DrawByte(random) : static_cast<uint8_t>(0x20 + i % 90);
        }
        const uint8_t* p = text.data();
        for (size_t endAt : {length, length / 2, size_t{0}}) {
            for (const uint8_t* end : {static_cast<const uint8_t*>(nullptr), p + endAt}) {
                for (size_t limit : {size_t{3}, size_t{64}, SIZE_MAX}) {
                    size_t expected = AsciiRun(KernelLevel::Scalar, p, end, limit);
                    size_t byHand = 0;
                    while (byHand < limit && (end == nullptr || p + byHand < end) &&
                           p[byHand] != 0 && p[byHand] < 0x80) {
                        ++byHand;
                    }
                    ASSERT_EQ(expected, byHand);
                    for (KernelLevel level : reference::RunnableKernelLevels()) {
                        ASSERT_EQ(AsciiRun(level, p, end, limit), expected)
                            << KernelLevelName(level) << " length " << length << " end "
                            << (end == nullptr ? -1 : static_cast<long>(endAt)) << " limit "
                            << limit;
                    }
                }
            }
        }
    }
}

// With an end, the text need not be terminated: the run ends at the end of the memory.
TEST(CompareKernels, AsciiRunToAnEndAtThePageEdge) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    std::memset(page.data(), 'a', page.size());
    const uint8_t* end = page.data() + page.size();
    for (size_t length = 0; length < 200; ++length) {
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            ASSERT_EQ(AsciiRun(level, end - length, end, SIZE_MAX), length)
                << KernelLevelName(level) << " length " << length;
        }
    }
}

}  // namespace
