// Reading a whole file into memory through the DOS services.
#include "tools/pipeline/source/load_file.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/exec/exec.h"

namespace {

// Examines the path: its size, or an error number.
int32_t ExamineFile(const char* path, int64_t* size) {
    auto* info =
        static_cast<FileInfoBlock*>(AllocMem(sizeof(FileInfoBlock), MEMF_PUBLIC | MEMF_CLEAR));
    if (info == nullptr) return ERROR_NO_FREE_STORE;
    int32_t error = 0;
    BPTR lock = Lock(path, SHARED_LOCK);
    if (lock == 0) {
        error = IoErr();
    } else {
        if (!Examine(lock, info)) {
            error = ERROR_INVALID_LOCK;
        } else if (info->fib_DirEntryType > 0) {
            error = ERROR_OBJECT_WRONG_TYPE;
        } else if (info->fib_Size == 0) {
            error = ERROR_FILE_NOT_OBJECT;
        } else {
            *size = info->fib_Size;
        }
        UnLock(lock);
    }
    FreeMem(info, sizeof(FileInfoBlock));
    return error;
}

}  // namespace

bool IsStandardStream(const char* path) {
    return path != nullptr && (std::strcmp(path, "-") == 0 || std::strcmp(path, "*") == 0);
}

namespace {

// Copies what is read so far and the rest of the stream into a temporary file; 0, or
// an error number.
int32_t Spool(BPTR from, TextBuffer* loaded, uint64_t size, uint64_t capacity,
              SourceStream* stream) {
    BPTR spool = OpenTemporary();
    if (spool == nullptr) return IoErr();
    int32_t error = 0;
    uint64_t spooled = 0;
    const auto piece = static_cast<int32_t>(capacity - kTrailingZeros);
    for (auto held = static_cast<int32_t>(size); error == 0 && held > 0;) {
        spooled += static_cast<uint64_t>(held);
        if (Write(spool, loaded->text, held) != held) {
            error = IoErr();
        } else if (CheckSignal(SIGBREAKF_CTRL_C) != 0) {
            error = ERROR_BREAK;
        } else {
            held = Read(from, loaded->text, piece);
            if (held < 0) error = ERROR_SEEK_ERROR;
        }
    }
    if (error == 0 && ChangeFilePosition(spool, 0, OFFSET_BEGINNING) == DOSFALSE) error = IoErr();
    if (error != 0) {
        Close(spool);
        return error;
    }
    *stream = SourceStream{spool, true, true, spooled};
    return 0;
}

// Reads until the end of a file that has no size to go by (a pipe, a FIFO, a device),
// growing the buffer as the text comes; the same limits as for a file of known size.
// Past `wholeLimit` bytes the stream goes into a temporary file, when a caller takes it.
int32_t LoadStream(BPTR file, uint64_t wholeLimit, TextBuffer* buffer, SourceStream* stream) {
    constexpr uint64_t kFirstCapacity = 64 * 1024;
    constexpr uint64_t kLimit = INT32_MAX;
    TextBuffer loaded = AllocateText(kFirstCapacity);
    if (loaded.block == nullptr) return ERROR_NO_FREE_STORE;
    uint64_t capacity = kFirstCapacity;
    uint64_t size = 0;
    for (;;) {
        if (stream != nullptr && size > wholeLimit) {
            int32_t error = Spool(file, &loaded, size, capacity, stream);
            ReleaseText(&loaded);
            return error;
        }
        if (size + kTrailingZeros == capacity) {
            uint64_t larger = capacity * 2;
            if (size >= kLimit || larger + kFrontGuard > UINT32_MAX) {
                ReleaseText(&loaded);
                return ERROR_OBJECT_TOO_LARGE;
            }
            TextBuffer grown = AllocateText(larger);
            if (grown.block == nullptr) {
                ReleaseText(&loaded);
                return ERROR_NO_FREE_STORE;
            }
            std::memcpy(grown.text, loaded.text, size);
            ReleaseText(&loaded);
            loaded = grown;
            capacity = larger;
        }
        auto room = static_cast<int32_t>(capacity - kTrailingZeros - size);
        int32_t read = Read(file, loaded.text + size, room);
        if (read < 0) {
            ReleaseText(&loaded);
            return ERROR_SEEK_ERROR;
        }
        if (read == 0) break;
        size += static_cast<uint64_t>(read);
    }
    if (size > kLimit) {
        ReleaseText(&loaded);
        return ERROR_OBJECT_TOO_LARGE;
    }
    if (size == 0) {
        ReleaseText(&loaded);
        return ERROR_FILE_NOT_OBJECT;
    }
    loaded.size = static_cast<uint32_t>(size);
    *buffer = loaded;
    return 0;
}

}  // namespace

int32_t LoadOrOpenSource(const char* path, uint64_t wholeLimit, TextBuffer* buffer,
                         SourceStream* stream) {
    *buffer = TextBuffer{};
    if (IsStandardStream(path)) return LoadStream(Input(), wholeLimit, buffer, stream);
    int64_t size = 0;
    if (int32_t error = ExamineFile(path, &size)) {
        if (error != ERROR_FILE_NOT_OBJECT) return error;
        // No size: a FIFO or a device is read to its end; an empty file stays refused.
        BPTR file = Open(path, MODE_OLDFILE);
        if (file == 0) return error;
        error = LoadStream(file, wholeLimit, buffer, stream);
        Close(file);
        return error;
    }
    if (stream != nullptr && static_cast<uint64_t>(size) > wholeLimit) {
        BPTR file = Open(path, MODE_OLDFILE);
        if (file == 0) return IoErr();
        *stream = SourceStream{file, true, false, static_cast<uint64_t>(size)};
        return 0;
    }
    // Sizes and reads are 32-bit: a larger file cannot be held, which is said, not cut.
    uint64_t capacity = RoundUp(static_cast<uint64_t>(size) + kTrailingZeros, 8);
    if (size < 0 || size > INT32_MAX || capacity + kFrontGuard > UINT32_MAX)
        return ERROR_OBJECT_TOO_LARGE;

    BPTR file = Open(path, MODE_OLDFILE);
    if (file == 0) return IoErr();
    TextBuffer loaded = AllocateText(capacity);
    if (loaded.block == nullptr) {
        Close(file);
        return ERROR_NO_FREE_STORE;
    }
    int32_t read = Read(file, loaded.text, static_cast<int32_t>(size));
    Close(file);
    if (read < 0) {
        ReleaseText(&loaded);
        return ERROR_SEEK_ERROR;
    }
    loaded.size = static_cast<uint32_t>(size);
    *buffer = loaded;
    return 0;
}

namespace {

// Whether both paths name one file, through any of its names and links.
bool NameSameFile(const char* first, const char* second) {
    const int32_t saved = IoErr();
    BPTR one = Lock(first, SHARED_LOCK);
    BPTR other = one != nullptr ? Lock(second, SHARED_LOCK) : nullptr;
    const bool same = other != nullptr && SameLock(one, other) == LOCK_SAME;
    UnLock(other);
    UnLock(one);
    SetIoErr(saved);
    return same;
}

}  // namespace

int32_t KeepSourceFromDestination(SourceStream* stream, const char* source,
                                  const char* destination) {
    if (stream->spooled || IsStandardStream(source) || IsStandardStream(destination) ||
        !NameSameFile(source, destination)) {
        return 0;
    }
    constexpr uint64_t kPiece = 1024 * 1024;
    const uint64_t capacity = kPiece + kTrailingZeros;
    TextBuffer piece = AllocateText(capacity);
    if (piece.block == nullptr) return ERROR_NO_FREE_STORE;
    const int32_t held = Read(stream->file, piece.text, static_cast<int32_t>(kPiece));
    SourceStream copy;
    const int32_t error = held < 0 ? ERROR_SEEK_ERROR
                                   : Spool(stream->file, &piece, static_cast<uint64_t>(held),
                                           capacity, &copy);
    ReleaseText(&piece);
    if (error != 0) return error;
    CloseStream(stream);
    *stream = copy;
    return 0;
}

int32_t LoadFile(const char* path, TextBuffer* buffer) {
    return LoadOrOpenSource(path, UINT64_MAX, buffer, nullptr);
}

int32_t ReadSource(SourceStream* stream, uint8_t* into, uint32_t room) {
    return Read(stream->file, into, static_cast<int32_t>(room));
}

bool RewindStream(SourceStream* stream) {
    return ChangeFilePosition(stream->file, 0, OFFSET_BEGINNING) != DOSFALSE;
}

void CloseStream(SourceStream* stream) {
    if (stream->owned) Close(stream->file);
    *stream = SourceStream{};
}
