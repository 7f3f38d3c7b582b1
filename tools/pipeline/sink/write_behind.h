// A destination written on a thread of its own: while the system copies one batch into
// the file (and, for a regular file, the file system takes its blocks), the program makes
// the next. At most one batch is in the writer's hands, so its memory is the caller's
// and must stay as it is until the next hand-over or wait.
#ifndef PIPELINE_SINK_WRITE_BEHIND_H
#define PIPELINE_SINK_WRITE_BEHIND_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/dos/dos.h"
#include "tools/pipeline/pipeline.h"

struct WriteBehind {
    BPTR file = nullptr;
    bool threaded = false;  // false: batches are written by the caller's thread
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    const void* batch = nullptr;  // in the writer's hands while not null
    uint32_t batchSize = 0;
    bool stopping = false;
    // How the batches handed over so far went: kGoing with the bytes written, or the
    // first failure, which stays: kWriteFailed (faultCode tells why), kReaderGone (the
    // pipe's reader left), kRefused (Write took less than the batch without an error).
    StageAnswer answer;
    int32_t faultCode = 0;  // the writer's IoErr after the failed Write
};

// Starts writing to `file` behind the caller. Where no thread can be had, every batch is
// written at once instead.
void StartWriteBehind(WriteBehind* writer, BPTR file);

// Waits for the batch before, then hands this one over; the answer so far, and once any
// batch failed, nothing more is written.
StageAnswer HandOver(WriteBehind* writer, const void* data, uint32_t size);

// Waits until every batch handed over is written; how they went.
StageAnswer WaitForWrites(WriteBehind* writer);

// Waits for the writes and ends the thread; the file stays open.
StageAnswer StopWriteBehind(WriteBehind* writer);

#endif
