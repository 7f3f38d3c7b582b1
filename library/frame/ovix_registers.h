// Which register carries each argument of each slot when the library is called by the
// register convention, and how a value goes into and out of a register. The library's
// trap entries and the programs' register-call binding both read this one table.
#ifndef OVIX_REGISTERS_H
#define OVIX_REGISTERS_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "ovix.h"
#include "register_call.h"

// A register number (REG_D0 .. REG_A7) with this bit set passes only its low 16 bits.
constexpr uint8_t kLowWordOnly = 0x80;
constexpr uint8_t kRegisterNumber = 0x0F;

constexpr size_t kMostRegisterArguments = 9;

struct SlotRegisters {
    bool served;  // false: the entry answers 0 whatever the registers hold
    uint8_t count;
    uint8_t registers[kMostRegisterArguments];  // in argument order
};

constexpr SlotRegisters Args(std::initializer_list<uint8_t> registers) {
    SlotRegisters slot{true, 0, {}};
    for (uint8_t r : registers) slot.registers[slot.count++] = r;
    return slot;
}

// Case conversion with a mode argument has no register form; callers use the
// operations of one fixed case instead.
constexpr SlotRegisters kAnswersZero{false, 0, {}};

// Code points, counts, flags and encodings in data registers; texts and buffers in
// address registers, a copy's destination in A1 and its source in A0.
inline constexpr SlotRegisters ovixSlotRegisters[OVIX_OPERATION_COUNT] = {
    kAnswersZero,                                    // 0 CharConvertCase
    Args({REG_D0}),                                  // 1 CharToLower
    Args({REG_D0}),                                  // 2 CharToUpper
    Args({REG_D0}),                                  // 3 CharToTitle
    Args({REG_D0}),                                  // 4 IsLetter
    Args({REG_D0}),                                  // 5 IsPunctuation
    Args({REG_D0}),                                  // 6 IsDigit
    Args({REG_D0}),                                  // 7 IsConnector
    Args({REG_D0}),                                  // 8 IsSpace
    Args({REG_D0}),                                  // 9 IsGraphic
    Args({REG_D0}),                                  // 10 IsNonSpacing
    Args({REG_D0}),                                  // 11 IsLower
    Args({REG_D0}),                                  // 12 IsUpper
    Args({REG_D0}),                                  // 13 IsTitle
    Args({REG_D0, REG_D1}),                          // 14 IsOfCategory
    Args({REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),  // 15 Latin1ToUTF8
    Args({REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),  // 16 UTF8ToLatin1
    Args({REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),  // 17 UTF16ToUTF8
    Args({REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),  // 18 UTF32ToUTF8
    Args({REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),  // 19 UTF8ToUTF16
    Args({REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),  // 20 UTF8ToUTF32
    Args({REG_A0, REG_A1, REG_A2}),                  // 21 UTF8GetUTF16Char
    Args({REG_D0}),                                  // 22 SurrogatePairToCodePoint
    Args({REG_A0, REG_A1, REG_A2}),                  // 23 UTF8GetCodePoint
    Args({REG_D0 | kLowWordOnly}),                   // 24 UTF8LengthOfUTF16Unit
    Args({REG_D0}),                                  // 25 UTF8LengthOfCodePoint
    Args({REG_A0}),                                  // 26 UTF8StrLen
    Args({REG_A0}),                                  // 27 UTF16StrLen
    Args({REG_A0}),                                  // 28 UTF32StrLen
    Args({REG_A0}),                                  // 29 UTF8IsCharStart
    Args({REG_A0}),                                  // 30 UTF8SkipTrailBytes
    Args({REG_A1, REG_A0}),                          // 31 UTF8StrCpy
    Args({REG_A1, REG_A0, REG_D0}),                  // 32 UTF8StrNCpy
    Args({REG_A1, REG_A0}),                          // 33 UTF8StrCat
    Args({REG_A1, REG_A0, REG_D0}),                  // 34 UTF8StrNCat
    Args({REG_A1, REG_A0}),                          // 35 UTF8StrCmp
    Args({REG_A1, REG_A0, REG_D0}),                  // 36 UTF8StrNCmp
    Args({REG_A1, REG_A0}),                          // 37 UTF8StrICmp
    Args({REG_A1, REG_A0, REG_D0}),                  // 38 UTF8StrNICmp
    kAnswersZero,                                    // 39 UTF8ConvertCase
    Args({REG_A0, REG_D0, REG_A1}),                  // 40 UTF8ToLower
    Args({REG_A0, REG_D0, REG_A1}),                  // 41 UTF8ToUpper
    Args({REG_A0, REG_D0, REG_A1}),                  // 42 UTF8ToTitle
    Args({REG_A0}),                                  // 43 UTF8NextChar
    Args({REG_A0}),                                  // 44 UTF8PrevChar
    Args({REG_A0, REG_D0}),                          // 45 UTF8MoveChars
    Args({REG_A0}),                                  // 46 UTF8EraseChar
    Args({REG_A0, REG_A1, REG_A2}),                  // 47 UTF8StrTok
    Args({REG_A0, REG_A1, REG_D0}),                  // 48 UTF8MatchPattern
    Args({REG_A0, REG_A1}),                          // 49 DetectEncoding
    Args({REG_A0, REG_A1, REG_D0}),                  // 50 SwapByteOrder
    Args({REG_D0}),                                  // 51 BOMLength
    Args({REG_A0, REG_A1}),                          // 52 UTF8Columns
    Args({REG_A0, REG_A1, REG_D0, REG_D1, REG_D2}),  // 53 UTF8CountChars
    Args({REG_A0, REG_D0}),                          // 54 UTF8CharOffset
    Args({REG_A0, REG_A1, REG_A2, REG_D0}),          // 55 UTF8StrStr
    Args({REG_A0, REG_A1, REG_D0, REG_A2, REG_D1}),  // 56 UTF8Splice
    Args({REG_D0, REG_A0, REG_A1, REG_A2, REG_D1}),  // 57 GetCodeChart
    Args({REG_A1, REG_A0, REG_D0, REG_D1, REG_A2}),  // 58 UTF8CopyChars
    Args({REG_A0, REG_A1}),                          // 59 UTF8DecodeChar
    Args({REG_A0, REG_A1, REG_A2}),                  // 60 UTF8DecodeCharLoose
    Args({REG_A0, REG_A1}),                          // 61 UTF8CountBetween
    Args({REG_D0, REG_D1, REG_D2, REG_D3, REG_D4, REG_D5, REG_A0, REG_A1,
          REG_A2}),                          // 62 BufferInsert
    Args({REG_D0, REG_D1, REG_A0, REG_A1}),  // 63 BufferInsertRecord
};

// The vector table's entries in front of slot 0: Open, Close, Expunge, reserved.
constexpr size_t kStandardVectors = 4;
constexpr size_t kRegisterVectorCount = kStandardVectors + OVIX_OPERATION_COUNT;

constexpr int32_t SlotLVO(size_t slot) {
    return LVO_OF_ENTRY(kStandardVectors + slot);
}

inline uintptr_t& RegisterOf(struct RegisterFile& file, uint8_t number) {
    number &= kRegisterNumber;
    return number < REG_A0 ? file.Dn[number] : file.An[number - REG_A0];
}
inline uintptr_t RegisterOf(const struct RegisterFile& file, uint8_t number) {
    number &= kRegisterNumber;
    return number < REG_A0 ? file.Dn[number] : file.An[number - REG_A0];
}

// A value as a register holds it: a pointer whole, an integer as its bit pattern in the
// low bits, as a 32-bit register would hold it.
template <typename T>
uintptr_t ToRegister(T value) {
    static_assert(std::is_pointer_v<T> || (std::is_integral_v<T> && sizeof(T) <= 4));
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<uintptr_t>(value);
    } else {
        return static_cast<uintptr_t>(static_cast<std::make_unsigned_t<T>>(value));
    }
}

// A register's value taken with the width of type T.
template <typename T>
T FromRegister(uintptr_t value) {
    static_assert(std::is_pointer_v<T> || (std::is_integral_v<T> && sizeof(T) <= 4));
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(value);
    } else {
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
    }
}

// An argument read from register `reference` of the table, narrowed when it says so.
template <typename T>
T ArgumentFrom(const struct RegisterFile& file, uint8_t reference) {
    uintptr_t value = RegisterOf(file, reference);
    if (reference & kLowWordOnly) value &= 0xFFFF;
    return FromRegister<T>(value);
}

#endif
