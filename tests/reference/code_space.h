// The edges of the Unicode code space the reference encoders and decoders work with.
#ifndef OVIX_TESTS_REFERENCE_CODE_SPACE_H
#define OVIX_TESTS_REFERENCE_CODE_SPACE_H

#include <cstdint>

namespace reference {

inline constexpr uint32_t kLastCodePoint = 0x10FFFF;
inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsSurrogate(uint32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}
constexpr bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A value beyond U+10FFFF has no character behind it: the library's encoders and
// decoders give U+FFFD in its place, so the references that stand for them do too.
constexpr uint32_t ReplaceBeyondCodeSpace(uint32_t value) {
    return value > kLastCodePoint ? kReplacementCharacter : value;
}

}  // namespace reference

#endif
