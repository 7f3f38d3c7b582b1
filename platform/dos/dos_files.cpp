// Files and locks on the host's file descriptors.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/dos/dos_internal.h"

namespace {

// Records carry a tag so that a lock passed as a file handle, or the reverse, is
// refused instead of misread.
constexpr uint32_t kFileTag = 0x46494C45;  // "FILE"
constexpr uint32_t kLockTag = 0x4C4F434B;  // "LOCK"

// Handed out as a BPTR by Open, OpenTemporary and the standard stream functions; DescriptorOf
// checks the tag before fd is used.
struct FileRecord {
    uint32_t tag;
    int fd;
    bool standard;  // Input() and Output(): never closed
};

// One per successful Lock; device and inode identify the object in LockTable, and path keeps the
// text given to Lock for Examine's name.
struct LockRecord {
    uint32_t tag;
    int fd;  // O_PATH: names the object without opening it for reading
    dev_t device;
    ino_t inode;
    bool exclusive;
    std::string path;
};

// Static records, so Close and SelectOutput take them like any file without ever freeing them.
FileRecord standardInput = {kFileTag, STDIN_FILENO, true};
FileRecord standardOutput = {kFileTag, STDOUT_FILENO, true};
FileRecord standardError = {kFileTag, STDERR_FILENO, true};
// What Output() answers: standard output until a program sends its messages elsewhere.
FileRecord* selectedOutput = &standardOutput;

// How long a reader of a FIFO waits for a writer to come. A FIFO that no one writes to
// would otherwise keep the reader waiting for ever; one whose writer is on its way gets
// the time to connect.
constexpr int kWriterGraceMilliseconds = 1000;

// The locks this program holds: a count of shared locks per object, or -1 for one
// exclusive lock.
class LockTable {
public:
    // 0, ERROR_OBJECT_IN_USE or ERROR_NO_FREE_STORE.
    int32_t Acquire(dev_t device, ino_t inode, bool exclusive) {
        // One mutex guards the map, so Lock and UnLock on several threads keep the counts
        // consistent.
        std::lock_guard<std::mutex> guard(mutex_);
        try {
            // operator[] inserts 0 for a new object, so the first lock of either kind succeeds; a
            // refused request always finds a nonzero entry, so none is left behind.
            int& holders = holders_[{device, inode}];
            // An exclusive holder refuses every request, and an exclusive request is refused while
            // shared holders remain. E.g. two shared locks give 2, a third gives 3, and an
            // exclusive one is then refused.
            if (holders < 0 || (exclusive && holders > 0)) return ERROR_OBJECT_IN_USE;
            holders = exclusive ? -1 : holders + 1;
            return 0;
        } catch (const std::bad_alloc&) {
            return ERROR_NO_FREE_STORE;
        }
    }

    void Release(dev_t device, ino_t inode) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto entry = holders_.find({device, inode});
        if (entry == holders_.end()) return;
        // An exclusive -1 or the last shared lock removes the entry; an object not in the table is
        // ignored.
        if (entry->second <= 1) {
            holders_.erase(entry);
        } else {
            --entry->second;
        }
    }

private:
    std::mutex mutex_;
    std::map<std::pair<dev_t, ino_t>, int> holders_;
};

LockTable& Locks() {
    static LockTable table;
    return table;
}

// A null or untagged value, such as a file handle, sets ERROR_INVALID_LOCK.
LockRecord* LockOf(BPTR lock) {
    auto* record = static_cast<LockRecord*>(lock);
    if (record == nullptr || record->tag != kLockTag) {
        SetIoErr(ERROR_INVALID_LOCK);
        return nullptr;
    }
    return record;
}

int OpenRetrying(const char* path, int flags, mode_t permissions) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor from passing to programs started through exec; an
        // interrupted open is tried again.
        fd = open(path, flags | O_CLOEXEC, permissions);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The last component of a path, as a directory listing would name the object.
std::string NameOf(const std::string& path) {
    // Trailing slashes go, except a lone one: a/b/ names b, and / names itself.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed == "/") return trimmed;
    std::string name = trimmed.substr(trimmed.rfind('/') + 1);
    // An empty name, . or .. is resolved through realpath to the real last component; if that
    // fails, the name is returned unresolved.
    if (name.empty() || name == "." || name == "..") {
        if (char* resolved = realpath(trimmed.empty() ? "." : trimmed.c_str(), nullptr)) {
            std::string full = resolved;
            std::free(resolved);
            return full == "/" ? full : full.substr(full.rfind('/') + 1);
        }
    }
    return name;
}

}  // namespace

namespace dos {

int DescriptorOf(BPTR file) {
    auto* record = static_cast<FileRecord*>(file);
    // A lock or any other untagged value is refused and sets ERROR_INVALID_LOCK.
    if (record == nullptr || record->tag != kFileTag) {
        SetIoErr(ERROR_INVALID_LOCK);
        return -1;
    }
    return record->fd;
}

bool WriteAll(int fd, const char* data, size_t size) {
    // write may take fewer bytes than asked, so it loops until all are written, retrying
    // interrupted calls.
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            SetIoErrFromErrno(Access::kWrite);
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace dos

extern "C" BPTR Lock(const char* path, int32_t mode) {
    if (path == nullptr) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    if (mode != SHARED_LOCK && mode != EXCLUSIVE_LOCK) {
        SetIoErr(ERROR_ACTION_NOT_KNOWN);
        return nullptr;
    }
    // An empty path is the current directory.
    const char* hostPath = *path != '\0' ? path : ".";
    // O_PATH needs no read permission and opens directories too; fstat on it gives the device and
    // inode that identify the object.
    int fd = OpenRetrying(hostPath, O_PATH, 0);
    if (fd < 0) {
        dos::SetIoErrFromErrno(dos::Access::kRead);
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0) {
        dos::SetIoErrFromErrno(dos::Access::kRead);
        close(fd);
        return nullptr;
    }
    bool exclusive = mode == EXCLUSIVE_LOCK;
    // Refused when this program already holds a conflicting lock on the same object, whatever path
    // reached it; locks in other processes are not seen.
    if (int32_t error = Locks().Acquire(status.st_dev, status.st_ino, exclusive)) {
        close(fd);
        SetIoErr(error);
        return nullptr;
    }
    auto* record = new (std::nothrow)
        LockRecord{kLockTag, fd, status.st_dev, status.st_ino, exclusive, std::string()};
    if (record != nullptr) {
        try {
            // Copying the path may throw; the record is then deleted, and the table entry and
            // descriptor are released below.
            record->path = hostPath;
            return record;
        } catch (const std::bad_alloc&) {
            delete record;
        }
    }
    // Undoes Acquire, so a failed Lock leaves no holder counted.
    Locks().Release(status.st_dev, status.st_ino);
    close(fd);
    SetIoErr(ERROR_NO_FREE_STORE);
    return nullptr;
}

extern "C" void UnLock(BPTR lock) {
    if (lock == nullptr) return;
    LockRecord* record = LockOf(lock);
    if (record == nullptr) return;
    // Released first so the object can be locked again; the tag is zeroed so the freed record no
    // longer passes LockOf.
    Locks().Release(record->device, record->inode);
    close(record->fd);
    record->tag = 0;
    delete record;
}

extern "C" int32_t SameLock(BPTR lock1, BPTR lock2) {
    const LockRecord* first = LockOf(lock1);
    const LockRecord* second = LockOf(lock2);
    // An invalid lock sets ERROR_INVALID_LOCK and compares as different.
    if (first == nullptr || second == nullptr || first->device != second->device) {
        return LOCK_DIFFERENT;
    }
    return first->inode == second->inode ? LOCK_SAME : LOCK_SAME_VOLUME;
}

extern "C" int32_t Examine(BPTR lock, struct FileInfoBlock* fib) {
    LockRecord* record = LockOf(lock);
    if (record == nullptr) return DOSFALSE;
    if (fib == nullptr) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    struct stat status;
    if (fstat(record->fd, &status) != 0) {
        dos::SetIoErrFromErrno(dos::Access::kRead);
        return DOSFALSE;
    }
    std::string name;
    try {
        name = NameOf(record->path);
    } catch (const std::bad_alloc&) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return DOSFALSE;
    }
    // Zeroed first, so the name, copied one byte short of the field, stays zero-terminated and the
    // fields not set read as 0.
    std::memset(fib, 0, sizeof *fib);
    struct stat root;
    // The root is recognised by device and inode, so any path that reaches it counts.
    bool isRoot =
        stat("/", &root) == 0 && root.st_dev == status.st_dev && root.st_ino == status.st_ino;
    fib->fib_DirEntryType = isRoot ? ST_ROOT : S_ISDIR(status.st_mode) ? ST_USERDIR : ST_FILE;
    fib->fib_EntryType = fib->fib_DirEntryType;
    std::memcpy(fib->fib_FileName, name.data(),
                std::min(name.size(), sizeof fib->fib_FileName - 1));
    // Keeps the host's permission bits together with the setuid, setgid and sticky bits.
    fib->fib_Protection = static_cast<uint32_t>(status.st_mode & 07777);
    // Directories report size 0; NumBlocks is st_blocks as the host counts them.
    fib->fib_Size = S_ISDIR(status.st_mode) ? 0 : static_cast<int64_t>(status.st_size);
    fib->fib_NumBlocks = static_cast<int64_t>(status.st_blocks);
    fib->fib_ModifiedSeconds = static_cast<int64_t>(status.st_mtime);
    return DOSTRUE;
}

extern "C" BPTR Open(const char* path, int32_t mode) {
    if (path == nullptr) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    int flags;
    dos::Access access = dos::Access::kWrite;
    // MODE_NEWFILE empties an existing file, MODE_READWRITE creates a missing one but keeps
    // existing contents; new files get 0666 less the umask.
    switch (mode) {
        case MODE_OLDFILE:
            flags = O_RDONLY;
            access = dos::Access::kRead;
            break;
        case MODE_NEWFILE:
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case MODE_READWRITE:
            flags = O_RDWR | O_CREAT;
            break;
        default:
            SetIoErr(ERROR_ACTION_NOT_KNOWN);
            return nullptr;
    }
    // A FIFO opened for reading without O_NONBLOCK waits for a writer without end.
    struct stat named;
    // stat follows symlinks, so a link to a FIFO counts as a FIFO.
    const bool fifo = mode == MODE_OLDFILE && stat(path, &named) == 0 && S_ISFIFO(named.st_mode);
    int fd = OpenRetrying(path, fifo ? flags | O_NONBLOCK : flags, 0666);
    if (fd >= 0 && fifo) {
        // Without a writer within the grace the reads find the end at once.
        struct pollfd ready = {fd, POLLIN, 0};
        // Waits at most the grace for a writer or data, retrying after a signal.
        while (poll(&ready, 1, kWriterGraceMilliseconds) < 0 && errno == EINTR) {
        }
        // Blocking again, so later reads wait for data as on any other file.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (fd < 0) {
        dos::SetIoErrFromErrno(access);
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0) {
        dos::SetIoErrFromErrno(access);
        close(fd);
        return nullptr;
    }
    // Opening for reading also succeeds on a directory, so one is refused here.
    if (S_ISDIR(status.st_mode)) {
        close(fd);
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    auto* record = new (std::nothrow) FileRecord{kFileTag, fd, false};
    // Returns nullptr with the descriptor already closed.
    if (record == nullptr) {
        close(fd);
        SetIoErr(ERROR_NO_FREE_STORE);
    }
    return record;
}

extern "C" int32_t Close(BPTR file) {
    // Closing null succeeds, as does closing a standard stream, which stays open.
    if (file == nullptr) return DOSTRUE;
    int fd = dos::DescriptorOf(file);
    if (fd < 0) return DOSFALSE;
    auto* record = static_cast<FileRecord*>(file);
    if (record->standard) return DOSTRUE;
    record->tag = 0;
    delete record;
    // The descriptor is gone even when close reports an interruption; only report.
    if (close(fd) != 0 && errno != EINTR) {
        dos::SetIoErrFromErrno(dos::Access::kWrite);
        return DOSFALSE;
    }
    return DOSTRUE;
}

extern "C" int32_t Read(BPTR file, void* buffer, int32_t length) {
    int fd = dos::DescriptorOf(file);
    if (fd < 0) return -1;
    // A null buffer is allowed only with length 0, which returns 0 without reading.
    if (length < 0 || (buffer == nullptr && length > 0)) {
        SetIoErr(ERROR_BAD_NUMBER);
        return -1;
    }
    auto* bytes = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < length) {
        const size_t wanted = static_cast<size_t>(length - total);
        // Each read asks for no more than TakeReadAllowance grants for the bytes still wanted;
        // what the read did not use, all of it on an error or at the end, is handed back through
        // ReturnReadAllowance.
        const size_t allowed = dos::TakeReadAllowance(wanted);
        ssize_t got = allowed == 0 ? -1 : read(fd, bytes + total, allowed);
        dos::ReturnReadAllowance(allowed - (got > 0 ? static_cast<size_t>(got) : 0));
        if (got < 0) {
            if (errno == EINTR) continue;
            dos::SetIoErrFromErrno(dos::Access::kRead);
            return -1;
        }
        // End of file: the count so far is returned, which may be less than length; an error after
        // some bytes returns -1 and drops that count.
        if (got == 0) break;
        total += static_cast<int32_t>(got);
    }
    return total;
}

extern "C" int32_t Write(BPTR file, const void* buffer, int32_t length) {
    int fd = dos::DescriptorOf(file);
    if (fd < 0) return -1;
    if (length < 0 || (buffer == nullptr && length > 0)) {
        SetIoErr(ERROR_BAD_NUMBER);
        return -1;
    }
    // Bytes written before a failure are not counted; the call returns -1.
    if (!dos::WriteAll(fd, static_cast<const char*>(buffer), static_cast<size_t>(length))) {
        return -1;
    }
    return length;
}

extern "C" int32_t StartWriteBack(BPTR file, int64_t position, int64_t length) {
    int fd = dos::DescriptorOf(file);
    if (fd < 0) return DOSFALSE;
    if (position < 0 || length < 0) {
        SetIoErr(ERROR_BAD_NUMBER);
        return DOSFALSE;
    }
    // SYNC_FILE_RANGE_WRITE starts writing out the dirty pages in the range without waiting; a
    // length of 0 reaches to the end of the file.
    if (sync_file_range(fd, position, length, SYNC_FILE_RANGE_WRITE) != 0) {
        dos::SetIoErrFromErrno(dos::Access::kWrite);
        return DOSFALSE;
    }
    return DOSTRUE;
}

extern "C" BPTR Input(void) {
    return &standardInput;
}

// May differ from StandardOutput after SelectOutput.
extern "C" BPTR Output(void) {
    return selectedOutput;
}

extern "C" BPTR StandardOutput(void) {
    return &standardOutput;
}

extern "C" BPTR ErrorOutput(void) {
    return &standardError;
}

extern "C" BPTR SelectOutput(BPTR file) {
    BPTR previous = selectedOutput;
    // Only a valid file handle is selected; anything else keeps the selection and sets
    // ERROR_INVALID_LOCK, and the current one is returned either way.
    if (dos::DescriptorOf(file) >= 0) selectedOutput = static_cast<FileRecord*>(file);
    return previous;
}

extern "C" int32_t ChangeFilePosition(BPTR file, int64_t position, int32_t mode) {
    int fd = dos::DescriptorOf(file);
    if (fd < 0) return DOSFALSE;
    int whence;
    switch (mode) {
        case OFFSET_BEGINNING:
            whence = SEEK_SET;
            break;
        case OFFSET_CURRENT:
            whence = SEEK_CUR;
            break;
        case OFFSET_END:
            whence = SEEK_END;
            break;
        default:
            SetIoErr(ERROR_ACTION_NOT_KNOWN);
            return DOSFALSE;
    }
    // Only success is reported, not the new position; a pipe or other unseekable file gives
    // ERROR_SEEK_ERROR.
    if (lseek(fd, static_cast<off_t>(position), whence) < 0) {
        SetIoErr(errno == ESPIPE ? ERROR_SEEK_ERROR : dos::ErrorFromErrno(errno, dos::Access::kRead));
        return DOSFALSE;
    }
    return DOSTRUE;
}

extern "C" BPTR OpenTemporary(void) {
    // TMPDIR when set and not empty, else /tmp.
    const char* directory = std::getenv("TMPDIR");
    if (directory == nullptr || *directory == '\0') directory = "/tmp";
    // A file made without a name cannot be left behind; where the file system cannot make
    // one, a named file loses its name the moment it exists.
    int fd = -1;
#if defined(O_TMPFILE)
    do {
        fd = open(directory, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
#endif
    if (fd < 0) {
        // mkostemp replaces the XXXXXX, creates the file exclusively and applies O_CLOEXEC.
        std::string name = std::string(directory) + "/ovix-spool-XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) unlink(name.c_str());
    }
    if (fd < 0) {
        dos::SetIoErrFromErrno(dos::Access::kWrite);
        return nullptr;
    }
    auto* record = new (std::nothrow) FileRecord{kFileTag, fd, false};
    if (record == nullptr) {
        close(fd);
        SetIoErr(ERROR_NO_FREE_STORE);
    }
    return record;
}

extern "C" int32_t DeleteFile(const char* path) {
    struct stat status;
    // lstat examines a symlink itself rather than its target; a null path is reported as
    // ERROR_OBJECT_NOT_FOUND.
    if (path == nullptr || lstat(path, &status) != 0) {
        if (path == nullptr) errno = ENOENT;
        dos::SetIoErrFromErrno(dos::Access::kWrite);
        return DOSFALSE;
    }
    // Only regular files go: directories, symlinks, FIFOs and devices are refused as
    // ERROR_OBJECT_WRONG_TYPE.
    if (!S_ISREG(status.st_mode)) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return DOSFALSE;
    }
    if (unlink(path) != 0) {
        dos::SetIoErrFromErrno(dos::Access::kWrite);
        return DOSFALSE;
    }
    return DOSTRUE;
}
