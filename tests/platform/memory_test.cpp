// AllocVec/FreeVec, AllocMem/FreeMem and CopyMem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/exec/exec.h"
#include "tests/platform/platform_test_support.h"

namespace {

// Sizes around the usual alignment steps, one page, and one block of its own mapping.
const uint32_t kSizes[] = {1, 3, 15, 16, 17, 255, 4096, 4097, 1u << 20};

// A nonzero fill byte, so bytes that should have been cleared, or left alone, can be told apart
// from bytes the code under test wrote.
constexpr uint8_t kDirt = 0xA5;

// True when every one of the size bytes is zero; a size of zero gives true, because all_of over an
// empty range is true.
bool AllZero(const void* block, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(block);
    return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
}

// The block size is the parameter, so each TEST_P below runs once for every entry of kSizes.
class Blocks : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Blocks, VecRemembersItsSizeBesideTheCallersBytes) {
    uint32_t size = GetParam();
    auto* block = static_cast<uint8_t*>(AllocVec(size, 0));
    ASSERT_NE(block, nullptr);
    // The reported size is the one asked for, not a rounded-up one: a request of 17 must report
    // 17.
    EXPECT_EQ(VecSize(block), size);
    // The caller's bytes start on a max_align_t boundary, so any object type can be stored at the
    // start of the block.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    // Every byte asked for is the caller's: filling them leaves the size intact (and
    // AddressSanitizer sees any byte outside the block).
    std::memset(block, kDirt, size);
    // The size is still intact after every caller byte was overwritten, so it is not kept among
    // those bytes.
    EXPECT_EQ(VecSize(block), size);
    FreeVec(block);
}

// A block handed out again still holds what its last owner wrote, unless cleared:
// each test dirties and frees a block of the same size first, which the cleared
// allocation is then likely to reuse.
TEST_P(Blocks, VecWithClearIsZeroFilled) {
    uint32_t size = GetParam();
    // Dirty a block of the same size and free it first, so that the cleared allocation below has
    // stale bytes to clear if it reuses this memory.
    void* dirty = AllocVec(size, 0);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, kDirt, size);
    FreeVec(dirty);
    void* block = AllocVec(size, MEMF_CLEAR);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZero(block, size));
    EXPECT_EQ(VecSize(block), size);
    FreeVec(block);
}

// The same check for the AllocMem/FreeMem pair; FreeMem is handed the size used at allocation each
// time.
TEST_P(Blocks, PublicClearedMemIsZeroFilled) {
    uint32_t size = GetParam();
    void* dirty = AllocMem(size, MEMF_PUBLIC);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, kDirt, size);
    FreeMem(dirty, size);
    void* block = AllocMem(size, MEMF_PUBLIC | MEMF_CLEAR);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZero(block, size));
    // Dirty the block again before freeing it, so a later cleared request of this size also meets
    // stale bytes.
    std::memset(block, kDirt, size);
    FreeMem(block, size);
}

// Test names come from RowName, for example r3_16 for the row at index 3 with size 16.
INSTANTIATE_TEST_SUITE_P(Sizes, Blocks, ::testing::ValuesIn(kSizes), [](const auto& info) {
    return RowName(info.index, std::to_string(info.param));
});

// A size of zero gives null from both allocators, with or without MEMF_CLEAR.
TEST(AllocVec, SizeZeroGivesNull) {
    EXPECT_EQ(AllocVec(0, 0), nullptr);
    EXPECT_EQ(AllocVec(0, MEMF_CLEAR), nullptr);
    EXPECT_EQ(AllocMem(0, MEMF_PUBLIC | MEMF_CLEAR), nullptr);
}

// A null block reports size 0, and freeing it does nothing, so a failed AllocVec can be passed to
// FreeVec unchecked.
TEST(AllocVec, NullBlockIsNoBlock) {
    EXPECT_EQ(VecSize(nullptr), 0u);
    FreeVec(nullptr);
}

// Every block is held at once and filled with its own byte; an overlap would change another
// block's bytes.
TEST(AllocVec, BlocksAreDistinct) {
    std::vector<uint8_t*> blocks;
    for (uint32_t size : kSizes) {
        auto* block = static_cast<uint8_t*>(AllocVec(size, MEMF_CLEAR));
        ASSERT_NE(block, nullptr);
        // Block i is filled with i + 1, so the nine blocks hold the values 1 to 9.
        std::memset(block, static_cast<int>(blocks.size() + 1), size);
        blocks.push_back(block);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(VecSize(blocks[i]), kSizes[i]);
        // The first and last bytes are the edges where a neighbouring block would begin or end if
        // blocks overlapped.
        EXPECT_EQ(blocks[i][0], i + 1);
        EXPECT_EQ(blocks[i][kSizes[i] - 1], i + 1);
    }
    for (uint8_t* block : blocks) FreeVec(block);
}

struct CopyCase {
    uint32_t count;
    size_t from;  // offsets into the buffers: copies need not be aligned
    size_t to;
};

// Rows cover an empty copy, single bytes, unaligned offsets on either side, and long runs such as
// 1000 bytes from +7 to +1.
const CopyCase kCopies[] = {
    {0, 0, 0}, {1, 0, 0}, {1, 3, 5}, {7, 1, 0}, {8, 0, 8}, {64, 5, 2}, {1000, 0, 24}, {1000, 7, 1},
};

void PrintTo(const CopyCase& c, std::ostream* out) {
    *out << c.count << " bytes from +" << c.from << " to +" << c.to;
}

class Copies : public ::testing::TestWithParam<CopyCase> {};

TEST_P(Copies, CopiesExactlyCountBytes) {
    const CopyCase& c = GetParam();
    // Both buffers run 16 bytes past the copied range, so a copy that overruns lands in bytes that
    // are checked.
    std::vector<uint8_t> source(c.from + c.count + 16);
    // Each position gets a value from i * 7 + 1, so a copy taken from the wrong offset gives the
    // wrong bytes.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + 1);
    const std::vector<uint8_t> original = source;
    std::vector<uint8_t> dest(c.to + c.count + 16, kDirt);

    // Source comes first, destination second.
    CopyMem(source.data() + c.from, dest.data() + c.to, c.count);

    EXPECT_EQ(source, original);
    for (size_t i = 0; i < dest.size(); ++i) {
        // For the row {1, 3, 5}, dest has 22 bytes: only dest[5] is copied and must equal
        // source[3], and every other byte must still be kDirt.
        bool copied = i >= c.to && i < c.to + c.count;
        uint8_t expected = copied ? source[c.from + (i - c.to)] : kDirt;
        // ASSERT stops at the first wrong byte rather than reporting up to a thousand.
        ASSERT_EQ(dest[i], expected) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Copies, ::testing::ValuesIn(kCopies), [](const auto& info) {
    return RowName(info.index, std::to_string(info.param.count));
});

// Which of a run of allocations (AllocMem and AllocVec taking turns) gives null after
// FailAllocationAfter(count).
struct FailureCase {
    const char* label;
    uint32_t count;
    // fails[i] tells whether allocation i + 1 of the run must give null.
    std::vector<bool> fails;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.label;
}

class FailingAllocation : public ::testing::TestWithParam<FailureCase> {
protected:
    // A test that stops early must not leave a countdown to the tests after it.
    void TearDown() override { FailAllocationAfter(0); }
};

TEST_P(FailingAllocation, OnlyTheCountedOneFails) {
    const FailureCase& c = GetParam();
    // The table shows the count: 0 sets no failure; n makes the nth following allocation fail, and
    // only that one; a count past the run's four allocations changes nothing.
    FailAllocationAfter(c.count);
    for (size_t i = 0; i < c.fails.size(); ++i) {
        // Even steps use AllocMem and odd steps use AllocVec, so allocations 1 and 3 are AllocMem
        // and 2 and 4 are AllocVec; one countdown covers both.
        bool vec = i % 2 == 1;
        void* block = vec ? AllocVec(32, MEMF_CLEAR) : AllocMem(32, MEMF_PUBLIC);
        EXPECT_EQ(block == nullptr, c.fails[i]) << "allocation " << i + 1;
        // FreeVec accepts null; FreeMem is given only blocks that were returned.
        if (vec) {
            FreeVec(block);
        } else if (block != nullptr) {
            FreeMem(block, 32);
        }
    }
}

// SecondVec, for example: count 2 makes allocation 2, an AllocVec, give null, while allocations 1,
// 3 and 4 succeed.
INSTANTIATE_TEST_SUITE_P(Table, FailingAllocation,
                         ::testing::Values(FailureCase{"Never", 0, {false, false, false, false}},
                                           FailureCase{"FirstMem", 1, {true, false, false, false}},
                                           FailureCase{"SecondVec", 2, {false, true, false, false}},
                                           FailureCase{"FourthVec", 4, {false, false, false, true}},
                                           FailureCase{
                                               "BeyondTheRun", 5, {false, false, false, false}}),
                         [](const auto& info) { return RowName(info.index, info.param.label); });

// With a count of 1, the zero-size request gives null without using up the count; the 16-byte one
// is the first counted and fails, and the one after succeeds.
TEST(FailAllocationAfter, SizeZeroIsNoAllocationToCount) {
    FailAllocationAfter(1);
    EXPECT_EQ(AllocVec(0, 0), nullptr);
    EXPECT_EQ(AllocVec(16, 0), nullptr);
    void* block = AllocVec(16, 0);
    EXPECT_NE(block, nullptr);
    FreeVec(block);
    // Zero cancels the countdown before the next test.
    FailAllocationAfter(0);
}

// Setting 2 over 1 means the first AllocMem succeeds and the second fails; later, 0 over 3
// cancels, so all three AllocVec calls succeed.
TEST(FailAllocationAfter, ALaterCountReplacesTheEarlierOne) {
    FailAllocationAfter(1);
    FailAllocationAfter(2);
    void* first = AllocMem(8, MEMF_PUBLIC);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(AllocMem(8, MEMF_PUBLIC), nullptr);
    FreeMem(first, 8);
    FailAllocationAfter(3);
    FailAllocationAfter(0);
    void* blocks[3] = {AllocVec(8, 0), AllocVec(8, 0), AllocVec(8, 0)};
    for (void* block : blocks) {
        EXPECT_NE(block, nullptr);
        FreeVec(block);
    }
}

// With a count of zero, CopyMem must not touch either pointer, so null buffers are accepted.
TEST(CopyMem, NothingToCopyNeedsNoBuffers) {
    CopyMem(nullptr, nullptr, 0);
}

}  // namespace
