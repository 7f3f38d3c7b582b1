// The search filter at every kernel level the processor runs against the plain Scalar
// level: text of every byte class (overlong leads, zeros and damage included), filters
// with and without second and far bytes, every start and end around the 64-byte block,
// and texts against the edge of a page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "library/kernels/level.h"
#include "library/kernels/search.h"
#include "tests/kernels/guarded_page.h"
#include "tests/reference/kernel_levels.h"

namespace {

using namespace ovix::kernels;
using Bytes = std::vector<uint8_t>;

// Text from a small alphabet, so that first and far bytes meet often.
Bytes Text(std::mt19937& random, size_t length, bool damaged) {
    static const Bytes kPieces[] = {
        {'a'},
        {'b'},
        {'A'},
        {'x'},
        {' '},
        {0xD0, 0xBB},
        {0xD0, 0x9B},
        {0xE4, 0xB8, 0xAD},
        {0xC4, 0xB1},
        {0xC1, 0x81},
        {0xE0, 0x81, 0x81},
        {0xF0, 0x80, 0x81, 0x81},
        {0xF4, 0x90, 0x80, 0x80},
        {0xF7},
        {0x80},
        {0xC0},
        {0xFF},
        {0x00},
    };
    size_t kinds = damaged ? std::size(kPieces) : 9;
    Bytes out;
    while (out.size() < length) {
        const Bytes& piece = kPieces[random() % kinds];
        out.insert(out.end(), piece.begin(), piece.end());
    }
    out.resize(length);
    out.push_back(0);
    return out;
}

SearchFilter Filter(std::mt19937& random) {
    static const uint8_t kFirst[] = {'a', 'A', 'b', 0xD0, 0xE4, 0xC4, 'x'};
    static const uint8_t kSecond[] = {0, 0, 0xBB, 0x9B, 0xB8, 'b'};
    SearchFilter filter{};
    filter.firstCount = 1 + static_cast<int>(random() % SearchFilter::kMaxFirst);
    for (int i = 0; i < filter.firstCount; ++i) {
        filter.first[i] = kFirst[random() % std::size(kFirst)];
        filter.second[i] = kSecond[random() % std::size(kSecond)];
    }
    static const size_t kDistances[] = {0, 1, 2, 7, 31, 32, 62, 63};
    filter.distance = kDistances[random() % std::size(kDistances)];
    filter.far[0] = random() % 2 ? 'b' : 'x';
    filter.far[1] = random() % 2 ? 'B' : ' ';
    size_t distance = 0;
    for (int k = 0; k < SearchFilter::kNextStages && random() % 2 == 0; ++k) {
        distance += 1 + random() % (SearchFilter::kMaxNextDistance / 2);
        filter.nextDistance[k] = distance;
        filter.nextCount[k] = 1 + static_cast<int>(random() % SearchFilter::kMaxFirst);
        for (int i = 0; i < filter.nextCount[k]; ++i) {
            filter.nextFirst[k][i] = kFirst[random() % std::size(kFirst)];
            filter.nextSecond[k][i] = kSecond[random() % std::size(kSecond)];
        }
    }
    return filter;
}

TEST(SearchKernels, PlainFilterOnFixtures) {
    SearchFilter filter{};
    filter.first[0] = 'a';
    filter.first[1] = 0xD0;
    filter.second[1] = 0xBB;
    filter.firstCount = 2;
    filter.distance = 2;
    filter.far[0] = 'c';
    filter.far[1] = 'C';
    struct Case {
        const char* text;
        bool passes;
    };
    const Case cases[] = {
        {"abc", true},          {"abC", true},
        {"abd", false},         {"a", true},  // the terminator lies in the window
        {"a\xC3\xA9", true},                  // so does a byte that is not ASCII
        {"\xD0\xBB", true},     {"\xD0\x9B", false},
        {"\xC1\x81xx", true},   {"\xE0\x81\x81", true},
        {"\xF0\x80\x81", true}, {"\xF5", true},
        {"\xC3\xA9", false},    {"bac", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterPasses(filter, reinterpret_cast<const uint8_t*>(c.text)), c.passes)
            << c.text;
    }
}

// The next character's test: it passes where the bytes there begin it, or where they
// cannot tell (a trail byte, a lead of another form, a zero before them).
TEST(SearchKernels, PlainNextCharacterOnFixtures) {
    SearchFilter filter{};
    filter.first[0] = 0xD0;
    filter.second[0] = 0xBB;
    filter.firstCount = 1;
    filter.nextDistance[0] = 2;
    filter.nextFirst[0][0] = 0xD0;
    filter.nextSecond[0][0] = 0xBE;
    filter.nextFirst[0][1] = 'o';
    filter.nextCount[0] = 2;
    filter.nextDistance[1] = 3;  // after 'o' only; after D0 BE a trail byte cannot tell
    filter.nextFirst[1][0] = 'p';
    filter.nextCount[1] = 1;
    struct Case {
        const char* text;
        bool passes;
    };
    const Case cases[] = {
        {"\xD0\xBB\xD0\xBE", true}, {"\xD0\xBBo", true},     {"\xD0\xBB\xD0\xBF", false},
        {"\xD0\xBBx", false},       {"\xD0\xBB\x80", true},  {"\xD0\xBB\xC1\x81", true},
        {"\xD0\xBB", true},         {"\xD0\x9Bo", false},    {"\xD0\xBBop", true},
        {"\xD0\xBBoq", false},      {"\xD0\xBBo\x80", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterPasses(filter, reinterpret_cast<const uint8_t*>(c.text)), c.passes)
            << c.text;
    }
}

TEST(SearchKernels, EveryLevelFindsThePlainCandidate) {
    std::mt19937 random(41);
    for (int round = 0; round < 400; ++round) {
        size_t length = random() % 300;
        Bytes text = Text(random, length, round % 2 == 0);
        SearchFilter filter = Filter(random);
        const uint8_t* base = text.data();
        for (size_t start = 0; start <= length; start += 1 + random() % 9) {
            for (size_t endAt : {length + 1, length + 100, start + random() % 80, start}) {
                const uint8_t* p = base + start;
                const uint8_t* end = base + endAt;
                const uint8_t* expected = FindCandidate(KernelLevel::Scalar, p, end, filter);
                // The plain loop: every place before the answer fails the filter.
                for (const uint8_t* q = p; q < expected; ++q) {
                    ASSERT_TRUE(*q != 0 && !FilterPasses(filter, q));
                }
                for (KernelLevel level : reference::RunnableKernelLevels()) {
                    ASSERT_EQ(FindCandidate(level, p, end, filter), expected)
                        << KernelLevelName(level) << " round " << round << " start " << start
                        << " end " << endAt;
                }
            }
        }
    }
}

// Texts whose terminator is the page's last byte: a block, its second bytes and its far
// bytes must come from this page only.
TEST(SearchKernels, StaysInsideThePage) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    std::mt19937 random(42);
    for (size_t length = 0; length < 260; ++length) {
        SearchFilter filter = Filter(random);
        Bytes text = Text(random, length, false);
        for (uint8_t& c : text) {
            if (c == 'a' || c == 'A' || c == 'x') c = 'q';  // few candidates: read far
        }
        text.back() = 0;
        uint8_t* p = page.data() + page.size() - text.size();
        std::memcpy(p, text.data(), text.size());
        const uint8_t* end = p + text.size() + 500;
        const uint8_t* expected = FindCandidate(KernelLevel::Scalar, p, end, filter);
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            ASSERT_EQ(FindCandidate(level, p, end, filter), expected)
                << KernelLevelName(level) << " length " << length;
        }
    }
}

// The finder for the wildcard matcher's search: ASCII runs of every length up to past
// two 64-byte blocks, ended by each kind of byte that stops it, each run placed against
// the end of a page and at each start in a block's range of that end. The answer is the
// first stopping byte, found one byte at a time here.
TEST(SearchKernels, EveryLevelFindsTheFirstAsciiStop) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    struct Wanted {
        uint8_t a;
        uint8_t b;
    };
    const Wanted wanted[] = {{'.', '.'}, {'t', 'T'}, {0, 0}};
    const uint8_t stops[] = {'.', 't', 'T', 0x80, 0xC3, 0xFF, 0};
    for (const Wanted& w : wanted) {
        for (uint8_t stop : stops) {
            for (size_t length = 0; length < 140; ++length) {
                for (size_t slack = 0; slack < 70; slack += 1 + slack / 8) {
                    // 'q' between the stops: no candidate, so blocks are read to the end.
                    Bytes text(length, 'q');
                    text.push_back(stop);
                    text.push_back(0);
                    uint8_t* p = page.data() + page.size() - text.size() - slack;
                    std::memcpy(p, text.data(), text.size());
                    const uint8_t* expected = p;
                    while (*expected != w.a && *expected != w.b && *expected != 0 &&
                           *expected < 0x80) {
                        ++expected;
                    }
                    ASSERT_EQ(expected - p, static_cast<ptrdiff_t>(
                                                stop >= 0x80 || stop == 0 || stop == w.a ||
                                                        stop == w.b
                                                    ? length
                                                    : length + 1));
                    for (KernelLevel level : reference::RunnableKernelLevels()) {
                        ASSERT_EQ(FindAsciiByte(level, p, w.a, w.b), expected)
                            << KernelLevelName(level) << " length " << length << " slack "
                            << slack << " stop " << int{stop};
                    }
                }
            }
        }
    }
}

}  // namespace
