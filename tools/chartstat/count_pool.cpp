// A fixed pool of threads that take the next source to count until none is left.
#include "tools/chartstat/count_pool.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "platform/dos/dos.h"
#include "tools/chartstat/count_one_source.h"

namespace {

struct Shared {
    const OvixHandle& library;
    ChunkSizes sizes;
    std::vector<SourceCounts>* sources;
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
};

void Work(Shared* shared) {
    std::vector<SourceCounts>& sources = *shared->sources;
    for (;;) {
        const size_t index = shared->next.fetch_add(1);
        if (index >= sources.size()) return;
        SourceCounts& source = sources[index];
        if (source.status != SourceStatus::kCounted || source.failure != Failure::kNone)
            continue;
        // The signal is taken by whichever thread looks first; all of them then stop.
        if (CheckSignal(SIGBREAKF_CTRL_C) != 0) shared->stopped.store(true);
        if (shared->stopped.load()) {
            source.status = SourceStatus::kFailed;
            source.failure = Failure::kBreak;
            source.error = ERROR_BREAK;
            continue;
        }
        try {
            CountOneSource(shared->library, shared->sizes, &source);
            // A break that came while the source was read was taken there.
            if (source.failure == Failure::kStopped) shared->stopped.store(true);
        } catch (const std::bad_alloc&) {
            // The file's charts did not fit: it fails alone, the others go on.
            source.status = SourceStatus::kFailed;
            source.failure = Failure::kNoMemory;
            source.error = ERROR_NO_FREE_STORE;
            source.charts.clear();
            source.codePoints = 0;
        }
    }
}

}  // namespace

uint32_t PoolSize(uint32_t asked, size_t sources) {
    uint32_t cores = std::thread::hardware_concurrency();
    if (cores == 0) cores = 1;
    uint32_t size = asked != 0 ? std::min(asked, cores) : cores;
    if (sources < size) size = static_cast<uint32_t>(sources);
    return std::max<uint32_t>(size, 1);
}

bool CountSources(const OvixHandle& library, std::vector<SourceCounts>& sources, uint32_t threads) {
    // Read once, before any thread starts: the environment is not read while they run.
    Shared shared{library, ChooseChunkSizes(), &sources};
    std::vector<std::thread> pool;
    // The calling thread is one of the pool: one thread asked for starts none.
    for (uint32_t i = 1; i < threads; ++i) {
        // A thread the system will not give is work the others take on.
        try {
            pool.emplace_back(Work, &shared);
        } catch (const std::system_error&) {
            break;
        }
    }
    Work(&shared);
    for (std::thread& thread : pool) thread.join();
    return !shared.stopped.load();
}
