// The other implementations measured in the same process, behind handles opened once:
// ICU's converters and glibc's iconv. Each conversion answers the bytes written, or
// kPeerError when the peer refused the input or ran out of room.
#pragma once

#include <iconv.h>
#include <unicode/ucnv.h>

#include <cstddef>
#include <cstdint>

inline constexpr size_t kPeerError = SIZE_MAX;

struct IcuConversion {
    UConverter* source;
    UConverter* target;
};

// Both names are ICU converter names; a name ICU does not know stops the program.
IcuConversion OpenIcuConversion(const char* from, const char* to);
void CloseIcuConversion(IcuConversion* conversion);
// Converts through ICU's UTF-16 pivot, from a fresh converter state.
size_t IcuConvert(const IcuConversion& conversion, const void* source, size_t bytes, void* dest,
                  size_t destBytes);

// iconv's names; one that iconv does not know stops the program.
iconv_t OpenIconv(const char* from, const char* to);
// Converts from the initial shift state.
size_t IconvConvert(iconv_t handle, const void* source, size_t bytes, void* dest, size_t destBytes);
