// What the DOS services share among themselves.
#ifndef PLATFORM_DOS_INTERNAL_H
#define PLATFORM_DOS_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "platform/dos/dos.h"

namespace dos {

enum class Access { kRead, kWrite };

// The error code for a host errno value; permission errors differ by direction.
int32_t ErrorFromErrno(int error, Access access);

// Sets IoErr() from errno.
void SetIoErrFromErrno(Access access);

// The descriptor of a file handle, or -1 (with IoErr set) when it is no handle.
int DescriptorOf(BPTR file);

// Writes all bytes, retrying short writes and interruptions. False with IoErr set.
bool WriteAll(int fd, const char* data, size_t size);

// A whole decimal number: optional sign, digits, nothing else; it must fit 32 bits.
bool ParseWholeNumber(const char* text, size_t length, int32_t* value);

}  // namespace dos

#endif
