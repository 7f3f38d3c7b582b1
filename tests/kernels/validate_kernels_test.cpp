// Every strict check kernel the processor runs against the plain Scalar level: counts,
// first offsets, cut characters and repaired bytes, on well-formed and damaged text at
// every alignment, at lengths around the 64-byte block and with damage at every place
// in and around a block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "library/kernels/level.h"
#include "library/kernels/validate.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/utf8_subparts.h"

namespace {

using namespace ovix::kernels;
using Bytes = std::vector<uint8_t>;

// A scan's whole visible effect, the repaired bytes included.
struct Outcome {
    uint64_t illFormed;
    uint64_t first;
    uint64_t offset;
    uint32_t pendingCount;
    Bytes repaired;
    bool operator==(const Outcome&) const = default;
};

UTF8Scan Fresh() {
    UTF8Scan scan{};
    scan.firstIllFormed = UINT64_MAX;
    return scan;
}

// One check and one repair of `text` at `level`, with a piece cut at `cut`; the check
// must find what the repair finds.
Outcome ScanTwice(KernelLevel level, const uint8_t* text, size_t length, size_t cut) {
    UTF8Scan check = Fresh(), repair = Fresh();
    Bytes dest(3 * (length + 6));
    CheckUTF8Piece(level, check, text, cut);
    CheckUTF8Piece(level, check, text + cut, length - cut);
    size_t written = RepairUTF8Piece(level, repair, text, cut, dest.data());
    written += RepairUTF8Piece(level, repair, text + cut, length - cut, dest.data() + written);
    uint32_t pending = repair.pendingCount;
    EndUTF8Scan(check, nullptr);
    written += EndUTF8Scan(repair, dest.data() + written);
    EXPECT_EQ(check.illFormed, repair.illFormed);
    EXPECT_EQ(check.firstIllFormed, repair.firstIllFormed);
    dest.resize(written);
    return {repair.illFormed, repair.firstIllFormed, repair.offset, pending, dest};
}

// Every level that runs gives what the Scalar level gives, for the text at every
// alignment from 0 to 63 within a buffer whose bytes around it are damage.
void ExpectAllLevelsAgree(const Bytes& text, size_t cut, const char* what) {
    for (size_t alignment = 0; alignment < 64; alignment += text.size() < 300 ? 1 : 13) {
        std::vector<uint8_t> buffer(alignment + text.size() + 64, 0xBF);
        if (!text.empty()) std::memcpy(buffer.data() + alignment, text.data(), text.size());
        const uint8_t* p = buffer.data() + alignment;
        Outcome expected = ScanTwice(KernelLevel::Scalar, p, text.size(), cut);
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            ASSERT_EQ(ScanTwice(level, p, text.size(), cut), expected)
                << KernelLevelName(level) << ' ' << what << " length " << text.size()
                << " alignment " << alignment << " cut " << cut;
        }
    }
}

// Characters of every length at their edges and the damage that lies nearest to them,
// in runs long enough to fill blocks.
Bytes Text(std::mt19937& random, size_t length, bool wellFormed) {
    static const Bytes kPieces[] = {
        {0x41}, {0x20}, {0x7F}, {0xC2, 0x80}, {0xDF, 0xBF}, {0xE0, 0xA0, 0x80},
        {0xE2, 0x82, 0xAC}, {0xED, 0x9F, 0xBF}, {0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF},
        {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0x9F, 0x98, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF},
        // damage from here
        {0x80}, {0xC0, 0x80}, {0xC1, 0xBF}, {0xE0, 0x9F, 0xBF}, {0xED, 0xA0, 0x80},
        {0xF0, 0x8F, 0xBF, 0xBF}, {0xF4, 0x90, 0x80, 0x80}, {0xF5, 0x80}, {0xF8}, {0xFF},
        {0xC3}, {0xE2, 0x82}, {0xF0, 0x9F, 0x98},
    };
    constexpr size_t kWellFormed = 13;
    Bytes out;
    while (out.size() < length) {
        const Bytes& piece = kPieces[random() % (wellFormed ? kWellFormed : std::size(kPieces))];
        out.insert(out.end(), piece.begin(), piece.end());
    }
    out.resize(length);
    return out;
}

TEST(ValidateKernels, RandomTextAtEveryLengthAndAlignment) {
    std::mt19937 random(51);
    for (size_t length = 0; length <= 300; ++length) {
        bool wellFormed = length % 3 != 0;
        Bytes text = Text(random, length, wellFormed);
        size_t cut = length == 0 ? 0 : random() % (length + 1);
        ExpectAllLevelsAgree(text, cut, wellFormed ? "well-formed" : "damaged");
    }
}

// One damaged byte at every position of four blocks of well-formed text, for every kind
// of damage that a block check could miss at a block's edge: a bad second byte, a lead
// that cannot begin a character, a stray trail byte, a missing trail byte.
TEST(ValidateKernels, DamageAtEveryPlaceAroundTheBlocks) {
    std::mt19937 random(52);
    Bytes base = Text(random, 260, true);
    const Bytes kDamage[] = {
        {0x80}, {0xBF}, {0xC0}, {0xC1}, {0xF5}, {0xFF}, {0x41}, {0xE0, 0x80},
        {0xED, 0xA0}, {0xF0, 0x80}, {0xF4, 0x90}, {0xE1, 0x41}, {0xF1, 0x80, 0x41},
    };
    for (const Bytes& damage : kDamage) {
        for (size_t at = 0; at + damage.size() <= base.size(); ++at) {
            Bytes text = base;
            std::copy(damage.begin(), damage.end(), text.begin() + static_cast<ptrdiff_t>(at));
            Outcome expected = ScanTwice(KernelLevel::Scalar, text.data(), text.size(), 0);
            for (KernelLevel level : reference::RunnableKernelLevels()) {
                ASSERT_EQ(ScanTwice(level, text.data(), text.size(), 0), expected)
                    << KernelLevelName(level) << " damage at " << at;
            }
        }
    }
}

// A character cut by the end of a piece at a block's edge: the block check must hand it
// over, and the plain code carry it into the next piece.
TEST(ValidateKernels, CharactersCutAtBlockEdges) {
    const Bytes characters[] = {{0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xF0, 0x9F, 0x98, 0x80}};
    for (const Bytes& character : characters) {
        for (size_t before = 56; before < 136; ++before) {
            Bytes text(before, 0x61);
            text.insert(text.end(), character.begin(), character.end());
            text.insert(text.end(), 70, 0x62);
            for (size_t cut = before; cut <= before + character.size(); ++cut) {
                Outcome expected = ScanTwice(KernelLevel::Scalar, text.data(), text.size(), cut);
                ASSERT_EQ(expected.illFormed, 0u);
                ASSERT_EQ(expected.repaired, text);
                for (KernelLevel level : reference::RunnableKernelLevels()) {
                    ASSERT_EQ(ScanTwice(level, text.data(), text.size(), cut), expected)
                        << KernelLevelName(level) << " before " << before << " cut " << cut;
                }
            }
        }
    }
}

// The plain level itself against the brute-force reference, on long text that crosses
// many blocks.
TEST(ValidateKernels, ScalarAgreesWithTheReference) {
    std::mt19937 random(53);
    for (int round = 0; round < 200; ++round) {
        Bytes text = Text(random, 64 + random() % 200, round % 2 == 0);
        reference::SubpartFindings want = reference::FindSubparts(text.data(), text.size());
        Outcome got = ScanTwice(KernelLevel::Scalar, text.data(), text.size(), text.size() / 2);
        ASSERT_EQ(got.illFormed, want.count);
        ASSERT_EQ(got.first, want.first);
        ASSERT_EQ(got.repaired, want.repaired);
    }
}

}  // namespace
