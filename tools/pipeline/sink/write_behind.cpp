#include "tools/pipeline/sink/write_behind.h"

#include <signal.h>

#include <cerrno>
#include <system_error>

namespace {

// The batch's answer, and its fault code when it failed.
StageAnswer WriteBatch(BPTR file, const void* data, uint32_t size, int32_t* faultCode) {
    const int32_t written = Write(file, data, static_cast<int32_t>(size));
    if (written == static_cast<int32_t>(size)) return Answer(Status::kGoing, size, size);
    *faultCode = IoErr();
    if (written >= 0) return Answer(Status::kRefused, size, static_cast<uint32_t>(written));
    return Answer(errno == EPIPE ? Status::kReaderGone : Status::kWriteFailed, size);
}

// Adds a batch's answer to the writer's: the first failure stays.
void Take(WriteBehind* writer, const StageAnswer& batch, int32_t faultCode) {
    StageAnswer& answer = writer->answer;
    if (!Goes(answer)) return;
    answer.read += batch.read;
    answer.written += batch.written;
    answer.status = batch.status;
    if (!Goes(batch)) writer->faultCode = faultCode;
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
        int32_t faultCode = 0;
        const StageAnswer batch = WriteBatch(writer->file, data, size, &faultCode);
        // The disk takes the batch while the program goes on: a file system that would
        // otherwise write the whole output when the file is closed (ext4 does after the
        // file was emptied) makes the run wait for it at the end. Nothing is lost where
        // the host cannot: a pipe has no disk.
        if (Goes(batch)) {
            const int32_t error = IoErr();
            StartWriteBack(writer->file, position, size);
            SetIoErr(error);
            position += size;
        }
        held.lock();
        Take(writer, batch, faultCode);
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
    writer->answer = StageAnswer{};
    writer->faultCode = 0;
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

StageAnswer HandOver(WriteBehind* writer, const void* data, uint32_t size) {
    if (!writer->threaded) {
        if (Goes(writer->answer) && size != 0) {
            int32_t faultCode = 0;
            Take(writer, WriteBatch(writer->file, data, size, &faultCode), faultCode);
        }
        return writer->answer;
    }
    std::unique_lock<std::mutex> held(writer->lock);
    WaitForBatch(writer, held);
    if (!Goes(writer->answer) || size == 0) return writer->answer;
    writer->batch = data;
    writer->batchSize = size;
    writer->changed.notify_all();
    return writer->answer;
}

StageAnswer WaitForWrites(WriteBehind* writer) {
    if (!writer->threaded) return writer->answer;
    std::unique_lock<std::mutex> held(writer->lock);
    WaitForBatch(writer, held);
    return writer->answer;
}

StageAnswer StopWriteBehind(WriteBehind* writer) {
    if (!writer->threaded) return writer->answer;
    {
        std::unique_lock<std::mutex> held(writer->lock);
        WaitForBatch(writer, held);
        writer->stopping = true;
        writer->changed.notify_all();
    }
    writer->thread.join();
    writer->threaded = false;
    return writer->answer;
}
