#include "tools/transcoder/write_destination.h"

#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/source/load_file.h"
#include "tools/pipeline/sink/utf8_chunks.h"
#include "tools/pipeline/sink/write_behind.h"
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

DestinationMode ChooseMode(const DestinationSettings& settings) {
    if (settings.utf8 || (!settings.latin1 && !settings.utf16 && settings.outputIsoPart == 0)) {
        return DestinationMode::kUTF8;
    }
    if (settings.latin1 || settings.outputIsoPart != 0) return DestinationMode::kSingleByte;
    return DestinationMode::kUTF16;
}

const char* SingleByteName(uint32_t part) {
    return part < 17 ? IsoPartNames[part] : IsoPartNames[0];
}

// Keeps the first failure of the writing in the progress.
void Fail(DestinationWriter* writer, Status status, int32_t faultCode = 0) {
    if (!Goes(writer->progress)) return;
    writer->progress.status = status;
    writer->faultCode = faultCode;
}

void TakeWrites(DestinationWriter* writer, const StageAnswer& writes) {
    if (!Goes(writes)) Fail(writer, writes.status, writer->behind.faultCode);
}

// Hands `size` bytes to the writer; false once a write failed.
bool SendBatch(DestinationWriter* writer, const void* data, uint32_t size) {
    if (Goes(HandOver(&writer->behind, data, size))) return true;
    TakeWrites(writer, WaitForWrites(&writer->behind));
    return false;
}

// The chunks follow each other in the text, so a batch is a span of it.
void WriteUTF8(struct OvixIFace* ovix, DestinationWriter* writer, const char* text,
               const char* end) {
    const char* batch = text;
    bool writing = true;
    for (const char* position = text; writing && position < end;) {
        const char* next = UTF8ChunkEnd(ovix, position, end, kByteChunk);
        if (next - batch > static_cast<long>(kBatchBytes)) {
            writing = SendBatch(writer, batch, static_cast<uint32_t>(position - batch));
            batch = position;
        }
        position = next;
    }
    if (writing && batch < end) SendBatch(writer, batch, static_cast<uint32_t>(end - batch));
}

// The work area for the next chunk; a full batch goes to the writer first and the other
// area takes the chunks after it. Null once a write failed.
uint8_t* NextWorkArea(DestinationWriter* writer) {
    if (writer->used + kWorkAreaBytes > kBatchBytes) {
        if (!SendBatch(writer, writer->areas[writer->current], writer->used)) return nullptr;
        writer->current ^= 1;
        writer->used = 0;
    }
    return writer->areas[writer->current] + writer->used;
}

// Writes what is gathered; a failure is kept in the progress.
void Flush(DestinationWriter* writer) {
    if (writer->used == 0) return;
    SendBatch(writer, writer->areas[writer->current], writer->used);
    writer->used = 0;
}

void WriteSingleByte(struct OvixIFace* ovix, DestinationWriter* writer, const char* text,
                     const char* end) {
    struct Hook* hook = writer->settings.outputHook;
    for (const char* position = text; position < end;) {
        uint8_t* work = NextWorkArea(writer);
        if (work == nullptr) break;
        const auto size =
            static_cast<uint32_t>(UTF8ChunkEnd(ovix, position, end, kByteChunk) - position);
        const int32_t converted =
            ovix->UTF8ToLatin1(ovix, position, size, work, kWorkAreaBytes, hook);
        position += size;
        if (converted < 0) {
            Fail(writer, Status::kConversionFailed);
            break;
        }
        writer->used += static_cast<uint32_t>(converted);
    }
}

void WriteUTF16(struct OvixIFace* ovix, DestinationWriter* writer, const char* text,
                const char* end) {
    for (const char* position = text; position < end;) {
        uint8_t* work = NextWorkArea(writer);
        if (work == nullptr) break;
        const auto size =
            static_cast<uint32_t>(UTF8ChunkEnd(ovix, position, end, kUTF16Chunk) - position);
        const char* next = position;
        const int32_t converted = ovix->UTF8ToUTF16(
            ovix, position, size, reinterpret_cast<uint16_t*>(work), kWorkAreaUnits, &next);
        // A conversion that does not move on would never end.
        if (converted < 0 || next <= position || next > end) {
            Fail(writer, Status::kConversionFailed);
            break;
        }
        position = next;
        writer->used += static_cast<uint32_t>(converted);
    }
}

// The mode's own verdict on the writing.
void TellHowItWent(const DestinationWriter& writer) {
    const Status status = writer.progress.status;
    // A reader that took what it wanted and left is no fault to report.
    if (status == Status::kReaderGone) return;
    const bool writeFailed = status == Status::kWriteFailed;
    const bool failed = writeFailed || status == Status::kConversionFailed;
    const bool verbose = Goes(writer.progress) && writer.settings.verbose;
    switch (writer.mode) {
        case DestinationMode::kUTF8:
            if (writeFailed) {
                Printf("Error transcoding UTF-8 to UTF-8 ?!?!\n");
            } else if (verbose) {
                Printf("Successful transcoding UTF-8 to UTF-8 ?!?!\n");
            }
            break;
        case DestinationMode::kSingleByte: {
            const char* name = SingleByteName(writer.settings.outputIsoPart);
            if (failed) {
                Printf("Error transcoding UTF-8 to %s!\n", name);
            } else if (verbose) {
                Printf("Successful transcoding UTF-8 to %s!\n", name);
            }
            break;
        }
        case DestinationMode::kUTF16:
            if (failed) {
                Printf("Error transcoding UTF-8 to UTF-16!\n");
            } else if (verbose) {
                Printf("Successful transcoding UTF-8 to UTF-16!\n");
            }
            break;
    }
}

}  // namespace

void OpenDestination(const DestinationSettings& settings, DestinationWriter* writer) {
    writer->opened = true;
    writer->settings = settings;
    writer->mode = ChooseMode(settings);
    // "-" and "*" write to standard output, which is never closed.
    writer->toStandardOutput = IsStandardStream(settings.name);
    writer->file = writer->toStandardOutput ? StandardOutput() : Open(settings.name, MODE_NEWFILE);
    if (writer->file == nullptr) {
        writer->openFault = IoErr();
        return;
    }
    StartWriteBehind(&writer->behind, writer->file);
    if (writer->mode == DestinationMode::kUTF8) {
        writer->ready = true;
        return;
    }
    // One area is gathered while the other is written.
    writer->area = static_cast<uint8_t*>(AllocVec(2 * kBatchBytes, MEMF_CLEAR));
    if (writer->area == nullptr) {
        Fail(writer, Status::kNoMemory);
        return;
    }
    writer->areas[0] = writer->area;
    writer->areas[1] = writer->area + kBatchBytes;
    if (writer->mode == DestinationMode::kUTF16) {
        // Whole units only, so every work area starts on a unit.
        const uint16_t mark = 0xFEFF;
        std::memcpy(writer->area, &mark, sizeof mark);
        writer->used = sizeof mark;
    }
    writer->ready = true;
}

void SettleDestination(DestinationWriter* writer) {
    if (writer->file == nullptr) return;
    TakeWrites(writer, WaitForWrites(&writer->behind));
}

StageAnswer WriteDestinationText(struct OvixIFace* ovix, DestinationWriter* writer,
                                 const char* text, uint32_t length) {
    // The text before may still be in the writer's hands: the caller reuses its memory
    // once this call has begun.
    SettleDestination(writer);
    if (!writer->ready || !Goes(writer->progress)) return writer->progress;
    const char* end = text + length;
    switch (writer->mode) {
        case DestinationMode::kUTF8:
            WriteUTF8(ovix, writer, text, end);
            break;
        case DestinationMode::kSingleByte:
            WriteSingleByte(ovix, writer, text, end);
            break;
        case DestinationMode::kUTF16:
            WriteUTF16(ovix, writer, text, end);
            break;
    }
    return writer->progress;
}

bool CloseDestination(DestinationWriter* writer) {
    const DestinationSettings& settings = writer->settings;
    if (writer->file == nullptr) {
        Printf("Unable to open destionation file \"%s\": ", settings.name);
        PrintFault(writer->openFault, nullptr);
        return false;
    }
    const bool noArea = writer->area == nullptr && writer->mode != DestinationMode::kUTF8;
    // The chunks converted before a failure stay written.
    if (!noArea && writer->mode != DestinationMode::kUTF8 &&
        writer->progress.status != Status::kWriteFailed) {
        Flush(writer);
    }
    TakeWrites(writer, StopWriteBehind(&writer->behind));
    if (noArea) {
        if (writer->mode == DestinationMode::kUTF16) {
            Printf("Unable to allocate buffer for transcoding UTF-8 to UTF-16! Terminating.\n");
        } else {
            Printf("Unable to allocate buffer for transcoding UTF-8 to %s! Terminating.\n",
                   SingleByteName(settings.outputIsoPart));
        }
    } else {
        TellHowItWent(*writer);
    }
    FreeVec(writer->area);
    writer->area = nullptr;
    const Status status = writer->progress.status;
    BPTR file = writer->file;
    writer->file = nullptr;
    if (status == Status::kReaderGone) {
        Close(file);
        return false;
    }
    if (status == Status::kWriteFailed) {
        Printf("Unable to write data to destionation file \"%s\": ", settings.name);
        PrintFault(writer->faultCode, nullptr);
    }
    // The host may report a lost write only on closing.
    if (Close(file) == DOSFALSE) {
        if (status != Status::kWriteFailed) {
            Printf("Unable to write data to destionation file \"%s\": ", settings.name);
            PrintFault(IoErr(), nullptr);
        }
        return false;
    }
    return Goes(writer->progress);
}

void RemoveIncompleteDestination(const DestinationWriter& writer) {
    if (writer.toStandardOutput) return;
    if (DeleteFile(writer.settings.name) != DOSFALSE) {
        Printf("Removed the incomplete destination file \"%s\"!\n", writer.settings.name);
    }
}

void DiscardDestination(DestinationWriter* writer) {
    if (writer->file == nullptr) return;
    StopWriteBehind(&writer->behind);
    Close(writer->file);
    writer->file = nullptr;
    FreeVec(writer->area);
    writer->area = nullptr;
    RemoveIncompleteDestination(*writer);
}

bool WriteDestination(struct OvixIFace* ovix, const DestinationSettings& settings, const char* text,
                      uint32_t length) {
    DestinationWriter writer;
    OpenDestination(settings, &writer);
    WriteDestinationText(ovix, &writer, text, length);
    return CloseDestination(&writer);
}
