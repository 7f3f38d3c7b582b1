// Formatted output for C++: every argument becomes an IPTR by its own type, so an
// int, a uint32_t, a pointer or a string all arrive as VFPrintf expects them, and a
// format with more fields than arguments reads no further than the arguments.
#ifndef PLATFORM_DOS_PRINT_HPP
#define PLATFORM_DOS_PRINT_HPP

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/dos/dos.h"

namespace dos_print {

template <typename T>
requires(std::is_integral_v<T> || std::is_enum_v<T>) constexpr IPTR ToValue(T value) {
    return static_cast<IPTR>(value);
}

template <typename T>
IPTR ToValue(T* pointer) {
    return reinterpret_cast<IPTR>(pointer);
}

constexpr IPTR ToValue(std::nullptr_t) {
    return 0;
}

inline IPTR ToValue(const std::string& text) {
    return reinterpret_cast<IPTR>(text.c_str());
}

}  // namespace dos_print

template <typename... Arguments>
int32_t FPrintf(BPTR file, const char* format, const Arguments&... arguments) {
    const std::array<IPTR, sizeof...(Arguments)> values = {dos_print::ToValue(arguments)...};
    return VFPrintfN(file, format, values.data(), values.size());
}

template <typename... Arguments>
int32_t Printf(const char* format, const Arguments&... arguments) {
    return FPrintf(Output(), format, arguments...);
}

#endif
