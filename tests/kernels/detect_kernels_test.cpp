// Every detection and byte swap kernel the processor runs against the plain Scalar level:
// the same answer on valid and damaged text, at every alignment and at lengths around
// the 64-byte block.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "library/frame/ovix.h"
#include "library/kernels/byte_swap.h"
#include "library/kernels/detect.h"
#include "library/kernels/level.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/utf8_encode.h"

namespace {

using namespace ovix::kernels;
using Bytes = std::vector<uint8_t>;

// Code points of each length, with the edges of each form and surrogates, which the
// plain loop reads as valid.
struct Script {
    uint32_t first, last;
};
constexpr Script kScripts[] = {
    {0x20, 0x7E},     {0x80, 0xFF},      {0x400, 0x4FF},     {0x7FF, 0x800},       {0x4E00, 0x9FFF},
    {0xD800, 0xDFFF}, {0xFFFD, 0x10000}, {0x1F600, 0x1F64F}, {0x10FFFE, 0x10FFFF},
};

// `length` bytes or a little more of text whose characters come from `mix` (a bit per
// script).
Bytes ValidText(std::mt19937& random, unsigned mix, size_t length) {
    Bytes out;
    while (out.size() < length) {
        const Script& s = kScripts[random() % std::size(kScripts)];
        if ((mix >> (&s - kScripts) & 1) == 0) continue;
        reference::AppendUTF8(out, s.first + random() % (s.last - s.first + 1));
    }
    return out;
}

// Sequences the plain loop reads as damage, or reads in a way a block check must not
// take for granted.
const Bytes kDamage[] = {
    {0x80},                                // lone trail
    {0xBF, 0xBF},                          // two lone trails
    {0xC3},                                // lead without its trail
    {0xE2, 0x82},                          // truncated
    {0xF0, 0x9F, 0x98},                    // truncated
    {0xE2, 0x41, 0x42},                    // broken by ASCII
    {0xC1, 0x81},                          // overlong ASCII: tolerated, but a longer sequence
    {0xC0, 0x80},                          // overlong zero
    {0xE0, 0x81, 0x81},                    // 3-byte overlong ASCII
    {0xF0, 0x80, 0x80, 0xBF},              // 4-byte overlong ASCII
    {0xE0, 0x82, 0xA9},                    // overlong é
    {0xF0, 0x8F, 0xBF, 0xBF},              // overlong U+FFFF
    {0xF4, 0x90, 0x80, 0x80},              // above 0x10FFFF
    {0xF5, 0x80, 0x80, 0x80},              // above 0x10FFFF
    {0xF7, 0xBF, 0xBF, 0xBF},              // above 0x10FFFF
    {0xF8, 0x88, 0x80, 0x80, 0x80},        // 5-byte form
    {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},  // 6-byte form
    {0xFE},
    {0xFF},
    {0x00},
    {0xED, 0xA0, 0x80},  // a surrogate: valid for the plain loop
};

const char* Name(KernelLevel level) {
    return KernelLevelName(level);
}

// Detection of `text` placed at `offset` of an exact heap block, at every level.
void ExpectSameDetection(const Bytes& text, size_t offset) {
    std::vector<uint8_t> block(offset + text.size());
    std::copy(text.begin(), text.end(), block.begin() + static_cast<ptrdiff_t>(offset));
    const uint8_t* p = block.data() + offset;
    const uint8_t* limit = block.data() + block.size();
    uint32_t expected = DetectByContent(KernelLevel::Scalar, p, limit);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        ASSERT_EQ(DetectByContent(level, p, limit), expected)
            << Name(level) << " length " << text.size() << " offset " << offset;
    }
}

TEST(DetectKernels, ValidTextOfEveryScriptMixAtEveryOffset) {
    std::mt19937 random(15);
    for (unsigned mix = 1; mix < 1u << std::size(kScripts); mix = mix * 3 + 1) {
        Bytes text = ValidText(random, mix, 300);
        for (size_t length = 0; length <= text.size(); ++length) {
            Bytes cut(text.begin(), text.begin() + static_cast<ptrdiff_t>(length));
            for (size_t offset = 0; offset < 64; offset += length < 140 ? 1 : 7) {
                ExpectSameDetection(cut, offset);
            }
        }
    }
}

// Each kind of damage at every position of two blocks, in ASCII text (where the answer
// turns on what the damage is) and in mixed text.
TEST(DetectKernels, DamageAtEveryPositionAroundABlock) {
    std::mt19937 random(16);
    for (unsigned mix : {1u, 0x1FFu, 0x91u}) {
        Bytes base = ValidText(random, mix, 150);
        for (const Bytes& damage : kDamage) {
            for (size_t at = 0; at <= 140; ++at) {
                Bytes text(base.begin(), base.begin() + static_cast<ptrdiff_t>(at));
                text.insert(text.end(), damage.begin(), damage.end());
                text.insert(text.end(), base.begin() + static_cast<ptrdiff_t>(at), base.end());
                for (size_t offset : {0u, 1u, 31u, 63u}) ExpectSameDetection(text, offset);
            }
        }
    }
}

// Once damage has been seen, blocks are passed over unless a lead byte meets a trail
// byte: Latin-1 text with one UTF-8 character (or a lead byte and a lone trail byte
// apart) at every position of three blocks, and a lead byte swallowing the byte after
// it at every block's end.
TEST(DetectKernels, DamagedTextWithACharacterAtEveryPosition) {
    Bytes latin1;
    for (size_t i = 0; latin1.size() < 200; ++i) {
        latin1.push_back(i % 9 == 4    ? 0xE9
                         : i % 13 == 7 ? 0xFC
                                       : static_cast<uint8_t>('a' + i % 26));
    }
    const Bytes inserts[] = {{0xC3, 0xA9},
                             {0xE2, 0x82, 0xAC},
                             {0xC3, 0x41, 0xA9},
                             {0xC0, 0x80},
                             {0xF8, 0x88, 0x80, 0x80, 0x80},
                             {0xC3},
                             {0xA9}};
    for (const Bytes& insert : inserts) {
        for (size_t at = 0; at <= 192; ++at) {
            Bytes text(latin1.begin(), latin1.begin() + static_cast<ptrdiff_t>(at));
            text.insert(text.end(), insert.begin(), insert.end());
            text.insert(text.end(), latin1.begin() + static_cast<ptrdiff_t>(at), latin1.end());
            for (size_t offset : {0u, 1u, 63u}) ExpectSameDetection(text, offset);
        }
    }
}

// Short runs of bytes drawn from the ones that matter to the block check.
TEST(DetectKernels, RandomBytesOfInterest) {
    const uint8_t interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                   0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF,
                                   0xF0, 0xF4, 0xF5, 0xF7, 0xF8, 0xFC, 0xFE, 0xFF};
    std::mt19937 random(17);
    for (int round = 0; round < 4000; ++round) {
        Bytes text = ValidText(random, 0x1FF, random() % 200);
        int changes = static_cast<int>(random() % 3);
        for (int i = 0; i < changes && !text.empty(); ++i) {
            text[random() % text.size()] = interesting[random() % std::size(interesting)];
        }
        ExpectSameDetection(text, random() % 64);
    }
}

// What a scan skips, the plain loop reads as whole undamaged characters: Scalar detection
// of just that stretch finds no damage (a character cut at its end would be), and its
// non-ASCII characters are the lead bytes in it.
TEST(DetectKernels, ScanStopsOnACharacterAndCountsWhatItPassed) {
    std::mt19937 random(18);
    for (int round = 0; round < 600; ++round) {
        Bytes text = ValidText(random, round % 2 ? 0x1FFu : 0x85u, 64 + random() % 400);
        if (round % 3 == 0) text[random() % text.size()] = 0x80;
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            const uint8_t* p = text.data();
            WellFormedRun run = ScanWellFormed(level, p, p + text.size());
            ASSERT_GE(run.end, p);
            ASSERT_LE(run.end, p + text.size());
            // Valid text is passed up to its last block.
            if (level != KernelLevel::Scalar && round % 3 != 0) {
                EXPECT_LT(p + text.size() - run.end, 64) << Name(level);
            }
            uint32_t leads = 0;
            for (const uint8_t* q = p; q < run.end; ++q) leads += *q >= 0xC0;
            EXPECT_EQ(run.nonAscii, leads) << Name(level);
            if (run.end == p) continue;
            uint32_t plain = DetectByContent(KernelLevel::Scalar, p, run.end);
            EXPECT_EQ(plain, leads > 0 ? ENC_UTF8_GUESSED : ENC_ASCII_GUESSED) << Name(level);
            EXPECT_EQ(run.longest > 1, leads > 0);
        }
    }
}

struct SwapCase {
    void (*swap)(KernelLevel, uint8_t*, size_t);
    size_t unit;
};

// Lengths that are no whole number of units leave their last bytes, and the bytes
// around the buffer, as they were.
TEST(SwapKernels, EveryLengthAndOffsetMatchesScalar) {
    std::mt19937 random(19);
    for (SwapCase c : {SwapCase{SwapUnits16, 2}, SwapCase{SwapUnits32, 4}}) {
        for (size_t bytes = 0; bytes <= 300; ++bytes) {
            for (size_t offset = 0; offset < 64; offset += bytes < 150 ? 1 : 5) {
                Bytes original(offset + bytes + 8);
                for (uint8_t& b : original) b = static_cast<uint8_t>(random());
                Bytes expected = original;
                size_t whole = bytes / c.unit * c.unit;
                c.swap(KernelLevel::Scalar, expected.data() + offset, bytes / c.unit);
                for (size_t i = 0; i < original.size(); ++i) {
                    bool inside = i >= offset && i < offset + whole;
                    size_t from = inside ? i - (i - offset) % c.unit * 2 + c.unit - 1 : i;
                    ASSERT_EQ(expected[i], original[from]) << "scalar, byte " << i;
                }
                for (KernelLevel level : reference::RunnableKernelLevels()) {
                    Bytes swapped = original;
                    c.swap(level, swapped.data() + offset, bytes / c.unit);
                    ASSERT_EQ(swapped, expected)
                        << Name(level) << " unit " << c.unit << " bytes " << bytes;
                }
            }
        }
    }
}

}  // namespace
