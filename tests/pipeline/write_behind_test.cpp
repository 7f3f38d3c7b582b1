// The destination's writer on a thread of its own: batches land in order, each batch's
// memory is the caller's again at the next hand-over, and the first failure stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/run_program.h"
#include "tools/pipeline/sink/write_behind.h"

namespace {

TEST(WriteBehind, BatchesLandInOrderAndTheirMemoryIsFreeAtTheNextHandOver) {
    TemporaryDirectory directory;
    const std::string path = directory.path() + "/out";
    BPTR file = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(file, nullptr);
    WriteBehind writer;
    StartWriteBehind(&writer, file);
    // One buffer, overwritten for every batch: a batch still in the writer's hands at the
    // next hand-over would be written with the next one's bytes.
    std::vector<char> batch(100000);
    std::string expected;
    for (char fill = 'a'; fill <= 'z'; ++fill) {
        const size_t size = 1000 + static_cast<size_t>(fill) * 997 % (batch.size() - 1000);
        std::fill(batch.begin(), batch.begin() + static_cast<long>(size), fill);
        EXPECT_TRUE(Goes(HandOver(&writer, batch.data(), static_cast<uint32_t>(size))));
        WaitForWrites(&writer);
        expected.append(size, fill);
    }
    const StageAnswer answer = StopWriteBehind(&writer);
    EXPECT_EQ(answer.status, Status::kGoing);
    EXPECT_EQ(answer.written, expected.size());
    Close(file);
    EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(WriteBehind, TheFirstFailedWriteStaysAndNothingMoreIsWritten) {
    BPTR file = Open("/dev/full", MODE_NEWFILE);
    ASSERT_NE(file, nullptr);
    WriteBehind writer;
    StartWriteBehind(&writer, file);
    const std::string bytes(4096, 'f');
    HandOver(&writer, bytes.data(), static_cast<uint32_t>(bytes.size()));
    const StageAnswer waited = WaitForWrites(&writer);
    EXPECT_EQ(waited.status, Status::kWriteFailed);
    EXPECT_EQ(writer.faultCode, ERROR_DISK_FULL);
    EXPECT_EQ(HandOver(&writer, bytes.data(), 10).status, Status::kWriteFailed);
    const StageAnswer stopped = StopWriteBehind(&writer);
    EXPECT_EQ(stopped.status, Status::kWriteFailed);
    EXPECT_EQ(stopped.written, 0u);
    Close(file);
}

}  // namespace
