// Replacing bytes at a cursor in a growable buffer, with given and default allocators.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "library/frame/ovix.h"
#include "platform/exec/exec.h"

namespace {

// What the recording allocator pair saw; allocators are plain functions, so it is global.
struct AllocatorLog {
    std::vector<uint32_t> requests;
    std::vector<std::pair<uint8_t*, uint32_t>> releases;  // block, capacity given
    uint32_t extra = 0;                                   // capacity reported beyond the request
} calls;

uint32_t RecordingAllocate(uint8_t** blockOut, uint32_t bytesNeeded) {
    calls.requests.push_back(bytesNeeded);
    *blockOut = static_cast<uint8_t*>(std::malloc(bytesNeeded + calls.extra));
    return bytesNeeded + calls.extra;
}

void RecordingRelease(uint8_t** bufferVar, uint32_t capacity) {
    calls.releases.emplace_back(*bufferVar, capacity);
    std::free(*bufferVar);
    *bufferVar = nullptr;
}

uint32_t FailingAllocate(uint8_t** blockOut, uint32_t bytesNeeded) {
    calls.requests.push_back(bytesNeeded);
    *blockOut = nullptr;
    return 0;
}

// A buffer state of malloc'ed memory holding `data`, with the cursor at `offset`.
struct Buffer {
    Buffer(const std::string& data, uint32_t capacity, uint32_t offset)
        : block(static_cast<uint8_t*>(std::malloc(capacity))),
          used(static_cast<uint32_t>(data.size())),
          capacity(capacity) {
        std::memcpy(block, data.data(), data.size());
        cursor = block + offset;
    }
    ~Buffer() { std::free(block); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    uint32_t Insert(uint32_t replace, const char* data, uint32_t insertLength,
                    BufferAllocator allocator = RecordingAllocate,
                    BufferDeallocator deallocator = RecordingRelease) {
        return BufferInsert(&block, &used, &capacity, &cursor, replace, insertLength,
                            reinterpret_cast<const uint8_t*>(data), allocator, deallocator);
    }
    std::string Data() const { return std::string(reinterpret_cast<char*>(block), used); }
    long Offset() const { return cursor - block; }

    uint8_t* block;
    uint32_t used;
    uint32_t capacity;
    uint8_t* cursor;
};

class Buffers : public ::testing::Test {
protected:
    void SetUp() override { calls = {}; }
};

TEST_F(Buffers, AReplacementThatFitsNeedsNoAllocation) {
    Buffer b("abcdef", 8, 2);
    uint8_t* block = b.block;
    EXPECT_EQ(b.Insert(2, "XYZ", 3), OVIX_BUFFER_OK);
    EXPECT_EQ(b.Data(), "abXYZef");
    EXPECT_EQ(b.used, 7u);
    EXPECT_EQ(b.Offset(), 5);
    EXPECT_EQ(b.block, block);
    EXPECT_EQ(b.capacity, 8u);
    EXPECT_TRUE(calls.requests.empty());
}

TEST_F(Buffers, GrowthAsksForExactlyTheNewLengthAndFreesTheOldBlock) {
    calls.extra = 3;
    Buffer b("abcdef", 6, 2);
    uint8_t* old = b.block;
    EXPECT_EQ(b.Insert(2, "XYZ", 3), OVIX_BUFFER_OK);
    EXPECT_EQ(calls.requests, std::vector<uint32_t>{7});
    ASSERT_EQ(calls.releases.size(), 1u);
    EXPECT_EQ(calls.releases[0].first, old);
    EXPECT_EQ(calls.releases[0].second, 6u) << "the old capacity";
    EXPECT_EQ(b.capacity, 10u) << "as the allocator reported";
    EXPECT_EQ(b.Data(), "abXYZef");
    EXPECT_EQ(b.Offset(), 5) << "offset 2 kept in the new block, then advanced";
}

TEST_F(Buffers, ReplacementCases) {
    struct InsertCase {
        const char* data;
        uint32_t offset;
        uint32_t replace;
        const char* insert;  // null: a gap of insertLength bytes
        uint32_t insertLength;
        const char* result;  // '?' stands for a gap byte
        long cursorAfter;
    };
    const InsertCase cases[] = {
        {"abcdef", 1, 3, nullptr, 0, "aef", 1},
        {"abcdef", 6, 0, "gh", 2, "abcdefgh", 8},     // a cursor one past the data appends
        {"abcdef", 6, 0, nullptr, 2, "abcdef??", 6},  // a gap; the cursor stays
        {"abcdef", 0, 6, "x", 1, "x", 1},
        {"abcdef", 3, 0, "", 0, "abcdef", 3},
        {"abcdef", 2, 1, "cdef", 4, "abcdefdef", 6},  // data from the buffer itself
        {"", 0, 0, "a", 1, "a", 1},
    };
    for (const InsertCase& c : cases) {
        Buffer b(c.data, 16, c.offset);
        EXPECT_EQ(b.Insert(c.replace, c.insert == nullptr ? nullptr : c.insert, c.insertLength),
                  OVIX_BUFFER_OK)
            << c.data;
        std::string data = b.Data();
        std::string expected = c.result;
        ASSERT_EQ(data.size(), expected.size()) << c.data;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] != '?') {
                EXPECT_EQ(data[i], expected[i]) << c.data << " at " << i;
            }
        }
        EXPECT_EQ(b.Offset(), c.cursorAfter) << c.data;
    }
    EXPECT_TRUE(calls.requests.empty());
}

TEST_F(Buffers, InsertedDataFromTheOldBlockSurvivesGrowth) {
    Buffer b("abcdef", 6, 6);
    EXPECT_EQ(b.Insert(0, reinterpret_cast<const char*>(b.block), 3), OVIX_BUFFER_OK);
    EXPECT_EQ(b.Data(), "abcdefabc");
    EXPECT_EQ(calls.releases.size(), 1u);
}

// Insert data taken from the buffer itself is what those bytes held before the call,
// whether the block grows or the bytes move in place.
TEST_F(Buffers, DataFromTheBufferItselfIsTheSameOnBothPaths) {
    struct SelfCase {
        uint32_t cursor;
        uint32_t replace;
        uint32_t from;  // where in the buffer the insert data begins
        uint32_t length;
        const char* result;
    };
    const SelfCase cases[] = {
        {0, 0, 2, 2, "CDABCD"},  // behind the cursor
        {2, 0, 0, 2, "ABABCD"},  // in front of it
        {1, 0, 1, 2, "ABCBCD"},  // at it
        {1, 1, 0, 3, "AABCCD"},  // from in front of the cursor into the tail
        {0, 2, 2, 1, "CCD"},     // shorter than the replaced bytes, from the tail
        {1, 2, 1, 2, "ABCD"},    // the replaced bytes themselves
        {0, 1, 1, 3, "BCDBCD"},  // all of the tail, which moves by two
    };
    for (const SelfCase& c : cases) {
        for (uint32_t capacity : {4u, 8u}) {
            SCOPED_TRACE(::testing::Message() << "cursor " << c.cursor << " replace " << c.replace
                                              << " data at " << c.from << " capacity " << capacity);
            calls = {};
            Buffer b("ABCD", capacity, c.cursor);
            const char* data = reinterpret_cast<const char*>(b.block) + c.from;
            ASSERT_EQ(b.Insert(c.replace, data, c.length), OVIX_BUFFER_OK);
            EXPECT_EQ(b.Data(), c.result);
            EXPECT_EQ(b.Offset(), static_cast<long>(c.cursor + c.length));
            bool grows = 4 - c.replace + c.length > capacity;
            EXPECT_EQ(calls.requests.size(), grows ? 1u : 0u);
        }
    }
}

TEST_F(Buffers, RefusalsLeaveEverythingUnchanged) {
    struct RefusalCase {
        const char* what;
        long cursorOffset;
        uint32_t replace;
        uint32_t insertLength;
        BufferAllocator allocator;
        uint32_t expected;
    };
    const RefusalCase cases[] = {
        {"cursor below the buffer", -1, 0, 1, RecordingAllocate, OVIX_BUFFER_NOT_FOUND},
        {"cursor past the data", 7, 0, 1, RecordingAllocate, OVIX_BUFFER_NOT_FOUND},
        {"replacing past the data", 4, 3, 1, RecordingAllocate, OVIX_BUFFER_NOT_FOUND},
        {"replacing far past the data", 0, UINT32_MAX, 1, RecordingAllocate, OVIX_BUFFER_NOT_FOUND},
        {"the allocator fails", 2, 0, 5, FailingAllocate, OVIX_BUFFER_NO_MEMORY},
        {"a length beyond 32 bits", 2, 0, UINT32_MAX, RecordingAllocate, OVIX_BUFFER_NO_MEMORY},
    };
    for (const RefusalCase& c : cases) {
        calls = {};
        char block[16] = "abcdef";
        uint8_t* buffer = reinterpret_cast<uint8_t*>(block + 1);  // a cursor may lie below it
        uint32_t used = 6;
        uint32_t capacity = 8;
        uint8_t* cursor = buffer + c.cursorOffset;
        const uint8_t data[] = "XYZ";
        EXPECT_EQ(BufferInsert(&buffer, &used, &capacity, &cursor, c.replace, c.insertLength, data,
                               c.allocator, RecordingRelease),
                  c.expected)
            << c.what;
        EXPECT_EQ(buffer, reinterpret_cast<uint8_t*>(block + 1)) << c.what;
        EXPECT_EQ(used, 6u) << c.what;
        EXPECT_EQ(capacity, 8u) << c.what;
        EXPECT_EQ(cursor, buffer + c.cursorOffset) << c.what;
        EXPECT_STREQ(block, "abcdef") << c.what;
        EXPECT_TRUE(calls.releases.empty()) << c.what;
        if (c.allocator == RecordingAllocate) {
            EXPECT_TRUE(calls.requests.empty()) << c.what;
        }
    }
    uint8_t* none = nullptr;
    uint32_t used = 0;
    uint32_t capacity = 0;
    uint8_t* cursor = nullptr;
    EXPECT_EQ(BufferInsert(&none, &used, &capacity, &cursor, 0, 1, nullptr, nullptr, nullptr),
              OVIX_BUFFER_NOT_FOUND);
    EXPECT_EQ(BufferInsert(nullptr, &used, &capacity, &cursor, 0, 1, nullptr, nullptr, nullptr),
              OVIX_BUFFER_NOT_FOUND);
    EXPECT_EQ(BufferInsertRecord(0, 1, nullptr, nullptr), OVIX_BUFFER_NOT_FOUND);
}

TEST_F(Buffers, TheRecordFormUpdatesTheRecord) {
    calls.extra = 1;
    BufferRecord record{
        static_cast<uint8_t*>(std::malloc(4)), 4, 4, nullptr, RecordingAllocate, RecordingRelease};
    std::memcpy(record.buffer, "abcd", 4);
    record.cursor = record.buffer + 4;
    EXPECT_EQ(BufferInsertRecord(0, 2, reinterpret_cast<const uint8_t*>("ef"), &record),
              OVIX_BUFFER_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.buffer), record.used), "abcdef");
    EXPECT_EQ(record.capacity, 7u);
    EXPECT_EQ(record.cursor, record.buffer + 6);
    EXPECT_EQ(calls.requests, std::vector<uint32_t>{6});
    record.cursor = record.buffer + 7;
    EXPECT_EQ(BufferInsertRecord(0, 1, nullptr, &record), OVIX_BUFFER_NOT_FOUND);
    std::free(record.buffer);
}

// The library linked directly has no system handles: the default pair uses zero-filled host
// memory, malloc's. A load through the loader sets the handles for the rest of the process,
// so these run before the loader's tests below.
bool libraryLoaded = false;

TEST_F(Buffers, WithoutTheSystemTheDefaultPairRoundsUpAndZeroFills) {
    if (libraryLoaded) GTEST_SKIP() << "the library was loaded earlier in this process";
    struct DefaultCase {
        BufferAllocator allocator;
        BufferDeallocator deallocator;
    };
    // Either function alone is ignored: the default pair serves both.
    const DefaultCase cases[] = {
        {nullptr, nullptr}, {RecordingAllocate, nullptr}, {nullptr, RecordingRelease}};
    for (const DefaultCase& c : cases) {
        calls = {};
        Buffer b("abcdef", 6, 6);
        EXPECT_EQ(b.Insert(0, nullptr, 3, c.allocator, c.deallocator), OVIX_BUFFER_OK);
        EXPECT_EQ(b.capacity, 16u) << "9 bytes brought up to a multiple of 8";
        EXPECT_EQ(b.Data(), std::string("abcdef\0\0\0", 9)) << "the gap is zero-filled";
        EXPECT_EQ(b.Insert(0, "gh", 2, c.allocator, c.deallocator), OVIX_BUFFER_OK);
        EXPECT_EQ(b.capacity, 16u);
        EXPECT_EQ(b.Insert(0, "12345678", 8, c.allocator, c.deallocator), OVIX_BUFFER_OK);
        EXPECT_EQ(b.capacity, 24u);
        EXPECT_EQ(b.Data(), std::string("abcdefgh12345678\0\0\0", 19)) << "the gap left the cursor";
        EXPECT_TRUE(calls.requests.empty());
        EXPECT_TRUE(calls.releases.empty());
    }
}

// Through the loader the default pair uses the system's memory services, chosen by the
// version of the system library.
class SystemAllocator : public Buffers {
protected:
    void SetUp() override {
        Buffers::SetUp();
        library = OpenLibrary(OVIX_LIBRARY_NAME, 4);
        libraryLoaded = true;
        ASSERT_NE(library, nullptr);
    }
    void TearDown() override {
        SysBase->LibNode.lib_Version = 53;
        CloseLibrary(library);
    }
    struct Library* library = nullptr;
};

TEST_F(SystemAllocator, Version36AndAboveUsesAllocVec) {
    ASSERT_EQ(SysBase->LibNode.lib_Version, 53);
    auto* block = static_cast<uint8_t*>(AllocVec(6, MEMF_CLEAR));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcdef", 6);
    uint32_t used = 6, capacity = 6;
    uint8_t* cursor = block + 2;
    const auto* xyz = reinterpret_cast<const uint8_t*>("XYZ");
    EXPECT_EQ(BufferInsert(&block, &used, &capacity, &cursor, 2, 3, xyz, nullptr, nullptr),
              OVIX_BUFFER_OK);
    EXPECT_EQ(capacity, 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), used), "abXYZef");
    EXPECT_EQ(cursor, block + 5);
    // The next growth frees that block with FreeVec; the sanitizer checks the pairing.
    EXPECT_EQ(BufferInsert(&block, &used, &capacity, &cursor, 0, 2, xyz, nullptr, nullptr),
              OVIX_BUFFER_OK);
    EXPECT_EQ(capacity, 16u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), used), "abXYZXYef");
    FreeVec(block);
}

TEST_F(SystemAllocator, WhenTheSystemHasNoMemoryTheBufferStaysAsItWas) {
    auto* block = static_cast<uint8_t*>(AllocVec(6, MEMF_CLEAR));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcdef", 6);
    uint8_t* const original = block;
    uint32_t used = 6, capacity = 6;
    uint8_t* cursor = block + 2;
    const auto* xyz = reinterpret_cast<const uint8_t*>("XYZ");
    FailAllocationAfter(1);
    EXPECT_EQ(BufferInsert(&block, &used, &capacity, &cursor, 2, 3, xyz, nullptr, nullptr),
              OVIX_BUFFER_NO_MEMORY);
    FailAllocationAfter(0);
    EXPECT_EQ(block, original);
    EXPECT_EQ(used, 6u);
    EXPECT_EQ(capacity, 6u);
    EXPECT_EQ(cursor, block + 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), used), "abcdef");
    FreeVec(block);
}

// The system interface's AllocMem and FreeMem as the library calls them: recorded, then
// passed on to the originals.
struct MemoryLog {
    void* (*allocMem)(uint32_t, uint32_t) = nullptr;
    void (*freeMem)(void*, uint32_t) = nullptr;
    std::vector<std::pair<void*, uint32_t>> allocations;  // memory, size asked for
    std::vector<std::pair<void*, uint32_t>> frees;        // memory, size given
} memoryLog;

void* RecordingAllocMem(uint32_t size, uint32_t flags) {
    void* memory = memoryLog.allocMem(size, flags);
    memoryLog.allocations.emplace_back(memory, size);
    return memory;
}

void RecordingFreeMem(void* memory, uint32_t size) {
    memoryLog.frees.emplace_back(memory, size);
    memoryLog.freeMem(memory, size);
}

// Runs its function when the scope ends, however the test leaves it.
template <typename Function>
class OnScopeExit {
public:
    explicit OnScopeExit(Function function) : function_(function) {}
    ~OnScopeExit() { function_(); }
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

private:
    Function function_;
};

TEST_F(SystemAllocator, BelowVersion36UsesAllocMemWithASizeWord) {
    SysBase->LibNode.lib_Version = 33;
    memoryLog = {IExec->AllocMem, IExec->FreeMem, {}, {}};
    IExec->AllocMem = RecordingAllocMem;
    IExec->FreeMem = RecordingFreeMem;
    OnScopeExit restore([] {
        IExec->AllocMem = memoryLog.allocMem;
        IExec->FreeMem = memoryLog.freeMem;
    });
    using Call = std::pair<void*, uint32_t>;

    // A block as the old default allocator makes it: the size word, then the data. The
    // caller counts less capacity than the word holds, and the release must go by the
    // word, not by the capacity.
    uint32_t size = 32;
    auto* memory = static_cast<uint8_t*>(memoryLog.allocMem(size, MEMF_PUBLIC | MEMF_CLEAR));
    ASSERT_NE(memory, nullptr);
    std::memcpy(memory, &size, 4);
    uint8_t* block = memory + 4;
    std::memcpy(block, "abcdef", 6);
    uint32_t used = 6, capacity = 12;
    uint8_t* cursor = block + 6;
    const auto* data = reinterpret_cast<const uint8_t*>("0123456789");
    EXPECT_EQ(BufferInsert(&block, &used, &capacity, &cursor, 0, 7, data, nullptr, nullptr),
              OVIX_BUFFER_OK);
    // 13 bytes needed: 13 + 4 brought up to 24, of which 20 are usable.
    EXPECT_EQ(capacity, 20u);
    EXPECT_EQ(memoryLog.allocations, (std::vector<Call>{{block - 4, 24u}}));
    uint32_t word = 0;
    std::memcpy(&word, block - 4, 4);
    EXPECT_EQ(word, 24u);
    EXPECT_EQ(memoryLog.frees, (std::vector<Call>{{memory, 32u}}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), used), "abcdef0123456");
    EXPECT_EQ(block[used], 0) << "zero-filled behind the data";

    // The next growth releases the library's own block by its word.
    uint8_t* own = block - 4;
    EXPECT_EQ(BufferInsert(&block, &used, &capacity, &cursor, 0, 8, data, nullptr, nullptr),
              OVIX_BUFFER_OK);
    // 21 bytes needed: 21 + 4 brought up to 32.
    EXPECT_EQ(capacity, 28u);
    EXPECT_EQ(memoryLog.frees, (std::vector<Call>{{memory, 32u}, {own, 24u}}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), used), "abcdef012345601234567");
    std::memcpy(&word, block - 4, 4);
    EXPECT_EQ(word, 32u);
    memoryLog.freeMem(block - 4, word);
}

}  // namespace
