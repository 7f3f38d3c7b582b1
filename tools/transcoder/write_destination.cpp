#include "tools/transcoder/write_destination.h"

#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/load_file.h"
#include "tools/pipeline/utf8_chunks.h"
#include "tools/transcoder/iso_tables.h"

namespace {

// Chunks of UTF-8 taken per step. A UTF-16 chunk of 128 bytes yields at most 128 units,
// well inside the work area.
constexpr uint32_t kByteChunk = 1024;
constexpr uint32_t kUTF16Chunk = 128;
constexpr uint32_t kWorkAreaBytes = 1024;
constexpr uint32_t kWorkAreaUnits = kWorkAreaBytes / 2;
// Converted chunks are gathered and handed to Write together: a call per chunk of 1 KiB
// or less made the system calls cost more than the conversion, and even at 64 KiB they
// took a third of a run's time. A batch is written before the next chunk could overflow
// it, so every work area still holds 1024 bytes.
constexpr uint32_t kBatchBytes = 1024 * 1024;

enum class OutputMode { kUTF8, kSingleByte, kUTF16 };

OutputMode ChooseMode(const DestinationSettings& settings) {
    if (settings.utf8 || (!settings.latin1 && !settings.utf16 && settings.outputIsoPart == 0)) {
        return OutputMode::kUTF8;
    }
    if (settings.latin1 || settings.outputIsoPart != 0) return OutputMode::kSingleByte;
    return OutputMode::kUTF16;
}

const char* SingleByteName(uint32_t part) {
    return part < 17 ? IsoPartNames[part] : IsoPartNames[0];
}

// How the writing went, for the messages after it.
struct Progress {
    bool complete = true;      // every byte of the text reached the file
    bool writeFailed = false;  // a Write gave -1; faultCode is its reason
    int32_t faultCode = 0;
    bool readerGone = false;  // the pipe's reader closed it: nothing more is wanted
};

// Writes all of `size` bytes; a failure keeps the reason, a short write only stops.
bool WriteBlock(BPTR file, const void* data, uint32_t size, Progress* progress) {
    int32_t written = Write(file, data, static_cast<int32_t>(size));
    if (written == static_cast<int32_t>(size)) return true;
    progress->complete = false;
    progress->readerGone = written < 0 && errno == EPIPE;
    progress->faultCode = IoErr();
    progress->writeFailed = written < 0;
    return false;
}

// The chunks follow each other in the text, so a batch is a span of it.
void WriteUTF8(struct OvixIFace* ovix, BPTR file, const DestinationSettings& settings,
               const char* text, const char* end, Progress* progress) {
    const char* batch = text;
    bool writing = true;
    for (const char* position = text; writing && position < end;) {
        const char* next = UTF8ChunkEnd(ovix, position, end, kByteChunk);
        if (next - batch > static_cast<long>(kBatchBytes)) {
            writing = WriteBlock(file, batch, static_cast<uint32_t>(position - batch), progress);
            batch = position;
        }
        position = next;
    }
    if (writing && batch < end)
        WriteBlock(file, batch, static_cast<uint32_t>(end - batch), progress);
    if (progress->readerGone) {
        // A reader that took what it wanted and left is no fault to report.
    } else if (progress->writeFailed) {
        Printf("Error transcoding UTF-8 to UTF-8 ?!?!\n");
    } else if (progress->complete && settings.verbose) {
        Printf("Successful transcoding UTF-8 to UTF-8 ?!?!\n");
    }
}

// Converted chunks waiting in the staging area for one Write.
struct Batch {
    BPTR file;
    uint8_t* area;  // kBatchBytes
    uint32_t used;
};

// The work area for the next chunk; the batch is written first when it would not fit.
// Null after a failed Write.
uint8_t* NextWorkArea(Batch* batch, Progress* progress) {
    if (batch->used + kWorkAreaBytes > kBatchBytes) {
        if (!WriteBlock(batch->file, batch->area, batch->used, progress)) return nullptr;
        batch->used = 0;
    }
    return batch->area + batch->used;
}

// Writes what is gathered; a failure is kept in `progress`.
void Flush(Batch* batch, Progress* progress) {
    if (batch->used == 0) return;
    WriteBlock(batch->file, batch->area, batch->used, progress);
    batch->used = 0;
}

void WriteSingleByte(struct OvixIFace* ovix, BPTR file, const DestinationSettings& settings,
                     const char* text, const char* end, Progress* progress) {
    const char* name = SingleByteName(settings.outputIsoPart);
    auto* area = static_cast<uint8_t*>(AllocVec(kBatchBytes, MEMF_CLEAR));
    if (area == nullptr) {
        Printf("Unable to allocate buffer for transcoding UTF-8 to %s! Terminating.\n", name);
        progress->complete = false;
        return;
    }
    struct Hook* hook = settings.outputHook;
    Batch batch{file, area, 0};
    bool convertFailed = false;
    for (const char* position = text; position < end;) {
        uint8_t* work = NextWorkArea(&batch, progress);
        if (work == nullptr) break;
        const auto size =
            static_cast<uint32_t>(UTF8ChunkEnd(ovix, position, end, kByteChunk) - position);
        const int32_t converted =
            ovix->UTF8ToLatin1(ovix, position, size, work, kWorkAreaBytes, hook);
        position += size;
        if (converted < 0) {
            convertFailed = true;
            progress->complete = false;
            break;
        }
        batch.used += static_cast<uint32_t>(converted);
    }
    // The chunks converted before a failure stay written.
    if (!progress->writeFailed) Flush(&batch, progress);
    if (progress->readerGone) {
        // A reader that took what it wanted and left is no fault to report.
    } else if (progress->writeFailed || convertFailed) {
        Printf("Error transcoding UTF-8 to %s!\n", name);
    } else if (progress->complete && settings.verbose) {
        Printf("Successful transcoding UTF-8 to %s!\n", name);
    }
    FreeVec(area);
}

void WriteUTF16(struct OvixIFace* ovix, BPTR file, const DestinationSettings& settings,
                const char* text, const char* end, Progress* progress) {
    auto* area = static_cast<uint8_t*>(AllocVec(kBatchBytes, MEMF_CLEAR));
    if (area == nullptr) {
        Printf("Unable to allocate buffer for transcoding UTF-8 to UTF-16! Terminating.\n");
        progress->complete = false;
        return;
    }
    const uint16_t mark = 0xFEFF;
    std::memcpy(area, &mark, sizeof mark);
    // Whole units only, so every work area starts on a unit.
    Batch batch{file, area, sizeof mark};
    bool convertFailed = false;
    for (const char* position = text; position < end;) {
        uint8_t* work = NextWorkArea(&batch, progress);
        if (work == nullptr) break;
        const auto size =
            static_cast<uint32_t>(UTF8ChunkEnd(ovix, position, end, kUTF16Chunk) - position);
        const char* next = position;
        const int32_t converted = ovix->UTF8ToUTF16(
            ovix, position, size, reinterpret_cast<uint16_t*>(work), kWorkAreaUnits, &next);
        // A conversion that does not move on would never end.
        if (converted < 0 || next <= position || next > end) {
            convertFailed = true;
            progress->complete = false;
            break;
        }
        position = next;
        batch.used += static_cast<uint32_t>(converted);
    }
    if (!progress->writeFailed) Flush(&batch, progress);
    if (progress->readerGone) {
        // A reader that took what it wanted and left is no fault to report.
    } else if (progress->writeFailed || convertFailed) {
        Printf("Error transcoding UTF-8 to UTF-16!\n");
    } else if (progress->complete && settings.verbose) {
        Printf("Successful transcoding UTF-8 to UTF-16!\n");
    }
    FreeVec(area);
}

}  // namespace

bool WriteDestination(struct OvixIFace* ovix, const DestinationSettings& settings, const char* text,
                      uint32_t length) {
    // "-" and "*" write to standard output, which is never closed.
    BPTR file = IsStandardStream(settings.name) ? StandardOutput() : Open(settings.name, MODE_NEWFILE);
    if (file == nullptr) {
        Printf("Unable to open destionation file \"%s\": ", settings.name);
        PrintFault(IoErr(), nullptr);
        return false;
    }
    Progress progress;
    const char* end = text + length;
    switch (ChooseMode(settings)) {
        case OutputMode::kUTF8:
            WriteUTF8(ovix, file, settings, text, end, &progress);
            break;
        case OutputMode::kSingleByte:
            WriteSingleByte(ovix, file, settings, text, end, &progress);
            break;
        case OutputMode::kUTF16:
            WriteUTF16(ovix, file, settings, text, end, &progress);
            break;
    }
    if (progress.readerGone) return false;
    if (progress.writeFailed) {
        Printf("Unable to write data to destionation file \"%s\": ", settings.name);
        PrintFault(progress.faultCode, nullptr);
    }
    // The host may report a lost write only on closing.
    if (Close(file) == DOSFALSE) {
        if (!progress.writeFailed) {
            Printf("Unable to write data to destionation file \"%s\": ", settings.name);
            PrintFault(IoErr(), nullptr);
        }
        return false;
    }
    return progress.complete;
}
