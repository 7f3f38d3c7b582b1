// The task's error code, the host's errno values as error codes, and fault texts.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/dos/dos_internal.h"

namespace {

// Each thread has its own code; IoErr reads it and SetIoErr replaces it.
thread_local int32_t taskError = 0;

struct FaultText {
    int32_t code;
    const char* text;
};

// Searched in order by FaultBody; a code not listed here is spelled out as a number.
constexpr FaultText kFaultTexts[] = {
    {ERROR_NO_FREE_STORE, "not enough memory"},
    {ERROR_BAD_TEMPLATE, "bad template"},
    {ERROR_BAD_NUMBER, "bad number"},
    {ERROR_REQUIRED_ARG_MISSING, "required argument missing"},
    {ERROR_KEY_NEEDS_ARG, "keyword needs an argument"},
    {ERROR_TOO_MANY_ARGS, "wrong number of arguments"},
    {ERROR_UNMATCHED_QUOTES, "unmatched quotes"},
    {ERROR_LINE_TOO_LONG, "argument line invalid or too long"},
    {ERROR_FILE_NOT_OBJECT, "file is not an object"},
    {ERROR_INVALID_RESIDENT_LIBRARY, "invalid resident library"},
    {ERROR_OBJECT_IN_USE, "object in use"},
    {ERROR_OBJECT_EXISTS, "object already exists"},
    {ERROR_OBJECT_NOT_FOUND, "object not found"},
    {ERROR_OBJECT_TOO_LARGE, "object too large"},
    {ERROR_ACTION_NOT_KNOWN, "action not known"},
    {ERROR_INVALID_COMPONENT_NAME, "invalid component name"},
    {ERROR_INVALID_LOCK, "invalid lock"},
    {ERROR_OBJECT_WRONG_TYPE, "object is of wrong type"},
    {ERROR_DISK_WRITE_PROTECTED, "disk is write-protected"},
    {ERROR_RENAME_ACROSS_DEVICES, "rename across devices attempted"},
    {ERROR_DIRECTORY_NOT_EMPTY, "directory not empty"},
    {ERROR_TOO_MANY_LEVELS, "too many levels"},
    {ERROR_DEVICE_NOT_MOUNTED, "device not mounted"},
    {ERROR_SEEK_ERROR, "seek error"},
    {ERROR_DISK_FULL, "disk is full"},
    {ERROR_WRITE_PROTECTED, "file is write protected"},
    {ERROR_READ_PROTECTED, "file is read protected"},
    {ERROR_NOT_IMPLEMENTED, "function not implemented"},
    {ERROR_BREAK, "***Break"},
};

// Room for an unknown code spelled out: "Error code " and the longest 32-bit number.
constexpr size_t kSpelledOutSize = 32;

// The longest text of any code, so that a buffer sized by it never cuts one.
constexpr size_t LongestFaultText() {
    // Starts from the room a spelled-out code may take, so the result also covers unknown codes.
    size_t longest = kSpelledOutSize - 1;
    for (const FaultText& entry : kFaultTexts) {
        longest = std::max(longest, std::char_traits<char>::length(entry.text));
    }
    return longest;
}

// The text of a code without its header; unknown codes are spelled out into spare.
const char* FaultBody(int32_t code, char (&spare)[kSpelledOutSize]) {
    for (const FaultText& entry : kFaultTexts) {
        if (entry.code == code) return entry.text;
    }
    // "Error code " and the longest int32 take 22 characters together, which fits in spare.
    std::snprintf(spare, sizeof spare, "Error code %ld", static_cast<long>(code));
    return spare;
}

}  // namespace

namespace dos {

// Maps a host errno to the closest error code; access decides whether a permission failure reads
// as read or write protection, and any errno not listed becomes ERROR_ACTION_NOT_KNOWN.
int32_t ErrorFromErrno(int error, Access access) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_OBJECT_NOT_FOUND;
        case EISDIR:
            return ERROR_OBJECT_WRONG_TYPE;
        case ENOMEM:
        case EMFILE:
        case ENFILE:
            return ERROR_NO_FREE_STORE;
        case EACCES:
        case EPERM:
            return access == Access::kRead ? ERROR_READ_PROTECTED : ERROR_WRITE_PROTECTED;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EEXIST:
            return ERROR_OBJECT_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIRECTORY_NOT_EMPTY;
        case EROFS:
            return ERROR_DISK_WRITE_PROTECTED;
        case ENAMETOOLONG:
            return ERROR_INVALID_COMPONENT_NAME;
        case ELOOP:
            return ERROR_TOO_MANY_LEVELS;
        case EBUSY:
        case ETXTBSY:
            return ERROR_OBJECT_IN_USE;
        case EXDEV:
            return ERROR_RENAME_ACROSS_DEVICES;
        case EFBIG:
        case EOVERFLOW:
            return ERROR_OBJECT_TOO_LARGE;
        case EBADF:
            return ERROR_INVALID_LOCK;
        case EIO:
        case ESPIPE:
            return ERROR_SEEK_ERROR;
        case ENXIO:
        case ENODEV:
            return ERROR_DEVICE_NOT_MOUNTED;
        case ENOSYS:
        case EOPNOTSUPP:
            return ERROR_NOT_IMPLEMENTED;
        default:
            return ERROR_ACTION_NOT_KNOWN;
    }
}

void SetIoErrFromErrno(Access access) {
    // Reads errno at once, so it must be called before anything else can change it.
    taskError = ErrorFromErrno(errno, access);
}

}  // namespace dos

extern "C" int32_t IoErr(void) {
    return taskError;
}

extern "C" int32_t SetIoErr(int32_t code) {
    // Returns the code it replaces, so a caller can restore it.
    int32_t previous = taskError;
    taskError = code;
    return previous;
}

extern "C" int32_t Fault(int32_t code, const char* header, char* buffer, int32_t size) {
    // No buffer or no room: nothing is written, not even the zero byte.
    if (buffer == nullptr || size <= 0) return 0;
    // One byte is kept for the zero; append cuts any piece that does not fit. E.g. size 10 with
    // header x: and the text bad number gives x: bad nu, length 9.
    size_t room = static_cast<size_t>(size) - 1;
    size_t length = 0;
    auto append = [&](const char* piece) {
        size_t n = std::min(std::strlen(piece), room - length);
        std::memcpy(buffer + length, piece, n);
        length += n;
    };
    // Code 0 gives an empty string, without the header.
    if (code != 0) {
        char spare[kSpelledOutSize];
        // The header is the caller's own, separator included: callers differ in
        // what they put between it and the text.
        if (header != nullptr) append(header);
        append(FaultBody(code, spare));
    }
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

extern "C" int32_t PrintFault(int32_t code, const char* header) {
    // Code 0 prints nothing, returns DOSFALSE and leaves the task's error as it was.
    if (code == 0) return DOSFALSE;
    size_t headerLength = header != nullptr ? std::strlen(header) : 0;
    // The header, the longest text, the line end and Fault's zero byte.
    size_t size = headerLength + LongestFaultText() + 2;
    char local[256];
    std::unique_ptr<char[]> grown;
    char* line = local;
    // A line too big for local is allocated; if that fails or the size exceeds int32, nothing is
    // printed.
    if (size > sizeof local) {
        grown.reset(size <= static_cast<size_t>(INT32_MAX) ? new (std::nothrow) char[size]
                                                           : nullptr);
        line = grown.get();
    }
    bool written = false;
    if (line != nullptr) {
        // One byte short of the buffer, so that the line end still fits.
        auto length =
            static_cast<size_t>(Fault(code, header, line, static_cast<int32_t>(size - 1)));
        // The newline overwrites Fault's zero byte, which always lies inside the buffer, and only
        // length bytes are written.
        line[length++] = '\n';
        // Goes to the selected output, which may differ from standard output.
        int fd = dos::DescriptorOf(Output());
        written = fd >= 0 && dos::WriteAll(fd, line, length);
    }
    // Set after writing, so IoErr afterwards gives the printed code rather than any write failure.
    taskError = code;
    return written ? DOSTRUE : DOSFALSE;
}
