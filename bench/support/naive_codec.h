// Plain one-character-at-a-time conversions: the floor every fast path is measured
// against. They assume nothing about alignment and use no tables; on malformed input
// they stop and answer kNaiveError.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/frame/ovix.h"

inline constexpr size_t kNaiveError = SIZE_MAX;

// Each answers the units written (bytes, 16-bit units or 32-bit values).
size_t NaiveUTF8ToUTF16(const char* source, size_t length, uint16_t* dest);
size_t NaiveUTF16ToUTF8(const uint16_t* source, size_t length, char* dest);
size_t NaiveUTF8ToUTF32(const char* source, size_t length, uint32_t* dest);
size_t NaiveUTF32ToUTF8(const uint32_t* source, size_t length, char* dest);
size_t NaiveLatin1ToUTF8(const uint8_t* source, size_t length, char* dest);
// Characters above 0xFF become 0xBF, as the library writes them without a hook.
size_t NaiveUTF8ToLatin1(const char* source, size_t length, uint8_t* dest);

// The library's detection rules, byte by byte.
EncodingId NaiveDetectEncoding(const uint8_t* start, const uint8_t* end);

void NaiveSwap16(uint8_t* start, size_t bytes);
void NaiveSwap32(uint8_t* start, size_t bytes);

// Characters up to the terminator: every byte that is not a trail byte.
size_t NaiveUTF8StrLen(const char* s);
// Characters by the length each lead byte declares, as UTF8CountBetween counts them.
size_t NaiveCountBetween(const char* start, const char* end);
