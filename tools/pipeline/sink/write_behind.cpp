#include "tools/pipeline/sink/write_behind.h"

#include <signal.h>

#include <cerrno>
#include <system_error>

namespace {

void WriteBatch(BPTR file, const void* data, uint32_t size, WriteBehindResult* result) {
    const int32_t written = Write(file, data, static_cast<int32_t>(size));
    if (written == static_cast<int32_t>(size)) return;
    result->failed = true;
    result->brokenPipe = written < 0 && errno == EPIPE;
    result->faultCode = IoErr();
    result->shortWrite = written >= 0;
}

void WriteBatches(WriteBehind* writer) {
    // Where the next batch lands in the file.
    int64_t position = 0;
    std::unique_lock<std::mutex> held(writer->lock);
    for (;;) {
        writer->changed.wait(held, [writer] { return writer->batch != nullptr || writer->stopping; });
        if (writer->batch == nullptr) return;
        const void* data = writer->batch;
        const uint32_t size = writer->batchSize;
        held.unlock();
        WriteBehindResult result;
        WriteBatch(writer->file, data, size, &result);
        // The disk takes the batch while the program goes on: a file system that would
        // otherwise write the whole output when the file is closed (ext4 does after the
        // file was emptied) makes the run wait for it at the end. Nothing is lost where
        // the host cannot: a pipe has no disk.
        if (!result.failed) {
            const int32_t error = IoErr();
            StartWriteBack(writer->file, position, size);
            SetIoErr(error);
            position += size;
        }
        held.lock();
        if (result.failed && !writer->result.failed) writer->result = result;
        writer->batch = nullptr;
        writer->changed.notify_all();
    }
}

void WaitForBatch(WriteBehind* writer, std::unique_lock<std::mutex>& held) {
    writer->changed.wait(held, [writer] { return writer->batch == nullptr; });
}

}  // namespace

void StartWriteBehind(WriteBehind* writer, BPTR file) {
    writer->file = file;
    writer->threaded = false;
    writer->stopping = false;
    writer->batch = nullptr;
    writer->result = WriteBehindResult{};
    // Breaks and termination requests are the main thread's to take; the writer's Write
    // is never interrupted by them.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        writer->thread = std::thread(WriteBatches, writer);
        writer->threaded = true;
    } catch (const std::system_error&) {
        writer->threaded = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool HandOver(WriteBehind* writer, const void* data, uint32_t size) {
    if (!writer->threaded) {
        if (!writer->result.failed && size != 0) WriteBatch(writer->file, data, size, &writer->result);
        return !writer->result.failed;
    }
    std::unique_lock<std::mutex> held(writer->lock);
    WaitForBatch(writer, held);
    if (writer->result.failed) return false;
    if (size == 0) return true;
    writer->batch = data;
    writer->batchSize = size;
    writer->changed.notify_all();
    return true;
}

WriteBehindResult WaitForWrites(WriteBehind* writer) {
    if (!writer->threaded) return writer->result;
    std::unique_lock<std::mutex> held(writer->lock);
    WaitForBatch(writer, held);
    return writer->result;
}

WriteBehindResult StopWriteBehind(WriteBehind* writer) {
    if (!writer->threaded) return writer->result;
    {
        std::unique_lock<std::mutex> held(writer->lock);
        WaitForBatch(writer, held);
        writer->stopping = true;
        writer->changed.notify_all();
    }
    writer->thread.join();
    writer->threaded = false;
    return writer->result;
}
