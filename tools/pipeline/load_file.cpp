// Reading a whole file into memory through the DOS services.
#include "tools/pipeline/load_file.h"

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

int32_t LoadFile(const char* path, TextBuffer* buffer) {
    *buffer = TextBuffer{};
    int64_t size = 0;
    if (int32_t error = ExamineFile(path, &size)) return error;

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
