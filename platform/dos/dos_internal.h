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

// How many of `wanted` bytes the next host read may take: all of them unless a failing
// read was asked for (FailReadAfter), then no more than are left before it; 0 for a read
// that is to fail, with errno set to the host's code for a failed read. What the host
// read did not deliver goes back with ReturnReadAllowance.
size_t TakeReadAllowance(size_t wanted);
void ReturnReadAllowance(size_t unused);

// A whole decimal number: optional sign, digits, nothing else; it must fit 32 bits.
bool ParseWholeNumber(const char* text, size_t length, int32_t* value);

}  // namespace dos

#endif
