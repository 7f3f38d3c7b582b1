// Every character counting kernel the processor runs against the plain Scalar level, on
// valid and damaged text at every alignment and at lengths around the 64-byte block.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "library/kernels/count.h"
#include "library/kernels/level.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/utf8_bytes.h"

namespace {

using namespace ovix::kernels;
using Bytes = std::vector<uint8_t>;

// Bytes drawn so that valid characters of every length, damage of every kind, and runs
// long enough to fill blocks all occur: mostly whole characters, some single odd bytes.
Bytes Text(std::mt19937& random, size_t length, bool zeros, bool wellFormed = false) {
    static const Bytes kPieces[] = {
        {0x41},
        {0x20},
        {0x7F},
        {0xC3, 0xA9},
        {0xDF, 0xBF},
        {0xE2, 0x82, 0xAC},
        {0xED, 0xA0, 0x80},
        {0xF0, 0x9F, 0x98, 0x80},
        {0xF4, 0x8F, 0xBF, 0xBF},
        {0x80},
        {0xBF},
        {0xC3},
        {0xE2, 0x82},
        {0xF0, 0x9F},
        {0xF8, 0x88, 0x80, 0x80, 0x80},
        {0xFF},
        {0xC1, 0x81},
        {0xE2, 0x41, 0x42},
        {0x00},
    };
    size_t kinds = std::size(kPieces) - (zeros ? 0 : 1);
    Bytes out;
    bool plain = wellFormed || random() % 2 == 0;  // only the first nine pieces
    while (out.size() < length) {
        const Bytes& piece = kPieces[random() % (plain ? 9 : kinds)];
        out.insert(out.end(), piece.begin(), piece.end());
    }
    out.resize(length);
    return out;
}

TEST(CountKernels, NonTrailBytesUpToTheZero) {
    std::mt19937 random(26);
    for (size_t length = 0; length <= 300; ++length) {
        for (size_t offset = 0; offset < 64; offset += length < 150 ? 1 : 7) {
            Bytes text = Text(random, length, length % 5 == 0);
            // Non-zero bytes before the start and after the terminator, which count for
            // nothing; the block ends exactly at the terminator when nothing follows it.
            Bytes block(offset, 0xC3);
            block.insert(block.end(), text.begin(), text.end());
            block.push_back(0);
            if (length % 2) block.insert(block.end(), {0x41, 0xE2, 0x82});
            const uint8_t* s = block.data() + offset;
            uint64_t expected = CountNonTrailBytes(KernelLevel::Scalar, s);
            uint64_t byHand = 0;
            for (const uint8_t* p = s; *p != 0; ++p) byHand += !reference::IsUTF8Trail(*p);
            ASSERT_EQ(expected, byHand);
            for (KernelLevel level : reference::RunnableKernelLevels()) {
                ASSERT_EQ(CountNonTrailBytes(level, s), expected)
                    << KernelLevelName(level) << " length " << length << " offset " << offset;
            }
        }
    }
}

// The range ends exactly at the end of a heap block, so a read past the bound is an
// overrun under the sanitizer.
// The vector counts read whole aligned blocks around the string with address checking
// off, so a heap buffer would hide a read past its page: here the string's page lies
// between two pages that fault on any access, with the string at both of its edges.
TEST(CountKernels, NonTrailBytesStayInsideThePage) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* map = static_cast<uint8_t*>(
        mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(map, MAP_FAILED);
    ASSERT_EQ(mprotect(map, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(map + 2 * page, page, PROT_NONE), 0);
    uint8_t* text = map + page;
    auto near = [page](size_t at) { return at < 70 || at >= page - 70; };
    for (size_t start = 0; start < page; start += near(start) ? 1 : 67) {
        for (size_t end = start; end < page; end += end - start < 70 || near(end) ? 1 : 131) {
            std::memset(text, 0xC3, page);  // lead bytes all round, counted if read
            for (size_t i = start; i < end; ++i) text[i] = i % 3 == 0 ? 0x41 : 0x80;
            text[end] = 0;
            uint64_t expected = CountNonTrailBytes(KernelLevel::Scalar, text + start);
            for (KernelLevel level : reference::RunnableKernelLevels()) {
                ASSERT_EQ(CountNonTrailBytes(level, text + start), expected)
                    << KernelLevelName(level) << " from " << start << " to " << end;
            }
        }
    }
    munmap(map, 3 * page);
}

TEST(CountKernels, DeclaredStepsUpToTheBound) {
    std::mt19937 random(27);
    for (size_t length = 1; length <= 300; ++length) {
        for (size_t offset = 0; offset < 64; offset += length < 150 ? 1 : 7) {
            Bytes text = Text(random, length, true);
            Bytes block(offset, 0xE2);
            block.insert(block.end(), text.begin(), text.end());
            const uint8_t* p = block.data() + offset;
            const uint8_t* bound = block.data() + block.size();
            uint32_t expected = CountDeclaredSteps(KernelLevel::Scalar, p, bound);
            for (KernelLevel level : reference::RunnableKernelLevels()) {
                ASSERT_EQ(CountDeclaredSteps(level, p, bound), expected)
                    << KernelLevelName(level) << " length " << length << " offset " << offset;
            }
        }
    }
}

// One damaged byte at every position of three blocks of well-formed text: a lead with a
// missing trail swallows the bytes it declares, a stray trail counts as a character.
TEST(CountKernels, DeclaredStepsWithDamageAtEveryPosition) {
    const uint8_t damage[] = {0x80, 0xBF, 0xC3, 0xE2, 0xF0, 0xFF, 0x41};
    std::mt19937 random(28);
    Bytes base = Text(random, 200, false, true);
    for (uint8_t bad : damage) {
        for (size_t at = 0; at < 192; ++at) {
            Bytes text = base;
            text[at] = bad;
            const uint8_t* p = text.data();
            const uint8_t* bound = p + text.size();
            uint32_t expected = CountDeclaredSteps(KernelLevel::Scalar, p, bound);
            for (KernelLevel level : reference::RunnableKernelLevels()) {
                ASSERT_EQ(CountDeclaredSteps(level, p, bound), expected)
                    << KernelLevelName(level) << " byte " << int{bad} << " at " << at;
            }
        }
    }
}

// The rule itself, on short fixtures: the Scalar level is the reference for the others.
TEST(CountKernels, ScalarStepsFollowTheDeclaredLengths) {
    struct Case {
        Bytes bytes;
        uint32_t steps;
    };
    const Case cases[] = {
        {{0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, 3},
        {{0x41, 0x80, 0x42}, 3},
        {{0xE2, 0x41, 0x42, 0x43}, 2},  // the lead claims two ASCII bytes
        {{0xF8, 0x41, 0x42, 0x43, 0x44}, 2},
        {{0x41, 0xF0}, 2},  // a last character reaching past the bound is counted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountDeclaredSteps(KernelLevel::Scalar, c.bytes.data(),
                                     c.bytes.data() + c.bytes.size()),
                  c.steps);
    }
}

}  // namespace
