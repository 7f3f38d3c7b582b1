// Which register carries each argument of each slot when the library is called by the
// register convention, and how a value goes into and out of a register. The library's
// trap entries and the programs' register-call binding both read this one table.
#ifndef OVIX_REGISTERS_H
#define OVIX_REGISTERS_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>

#include "library/frame/ovix.h"
#include "platform/exec/register_call.h"

// A register number (REG_D0 .. REG_A7) with this bit set passes only its low 16 bits.
constexpr uint8_t kLowWordOnly = 0x80;
constexpr uint8_t kRegisterNumber = 0x0F;

constexpr size_t kMostRegisterArguments = 9;

// Each operation's slot number under its own name, so that a row of the table below
// says which operation it is for and the build can check it stands in that slot.
namespace ovix_slot {
#define OVIX_SLOT_NUMBER(slot, result, name, parameters, arguments) \
    inline constexpr size_t name = slot;
OVIX_OPERATIONS(OVIX_SLOT_NUMBER)
#undef OVIX_SLOT_NUMBER
}  // namespace ovix_slot

// The list numbers its slots 0, 1, 2, ... in order, and OVIX_OPERATION_COUNT counts
// them: both are written by hand beside the list, so the build checks them.
inline constexpr size_t kListedSlots[] = {
#define OVIX_LISTED_SLOT(slot, result, name, parameters, arguments) slot,
    OVIX_OPERATIONS(OVIX_LISTED_SLOT)
#undef OVIX_LISTED_SLOT
};
static_assert(std::size(kListedSlots) == OVIX_OPERATION_COUNT,
              "OVIX_OPERATION_COUNT counts the operations listed");

constexpr bool SlotsNumberedInOrder() {
    for (size_t i = 0; i < std::size(kListedSlots); ++i) {
        if (kListedSlots[i] != i) return false;
    }
    return true;
}
static_assert(SlotsNumberedInOrder(), "the operations list numbers its slots in order");

struct SlotRegisters {
    size_t slot;
    bool served;  // false: the entry answers 0 whatever the registers hold
    uint8_t count;
    uint8_t registers[kMostRegisterArguments];  // in argument order
};

constexpr SlotRegisters Args(size_t slot, std::initializer_list<uint8_t> registers) {
    SlotRegisters row{slot, true, 0, {}};
    for (uint8_t r : registers) row.registers[row.count++] = r;
    return row;
}

// Case conversion with a mode argument has no register form; callers use the
// operations of one fixed case instead.
constexpr SlotRegisters AnswersZero(size_t slot) {
    return {slot, false, 0, {}};
}

// Code points, counts, flags and encodings in data registers; texts and buffers in
// address registers, a copy's destination in A1 and its source in A0.
inline constexpr SlotRegisters ovixSlotRegisters[] = {
    AnswersZero(ovix_slot::CharConvertCase),
    Args(ovix_slot::CharToLower, {REG_D0}),
    Args(ovix_slot::CharToUpper, {REG_D0}),
    Args(ovix_slot::CharToTitle, {REG_D0}),
    Args(ovix_slot::IsLetter, {REG_D0}),
    Args(ovix_slot::IsPunctuation, {REG_D0}),
    Args(ovix_slot::IsDigit, {REG_D0}),
    Args(ovix_slot::IsConnector, {REG_D0}),
    Args(ovix_slot::IsSpace, {REG_D0}),
    Args(ovix_slot::IsGraphic, {REG_D0}),
    Args(ovix_slot::IsNonSpacing, {REG_D0}),
    Args(ovix_slot::IsLower, {REG_D0}),
    Args(ovix_slot::IsUpper, {REG_D0}),
    Args(ovix_slot::IsTitle, {REG_D0}),
    Args(ovix_slot::IsOfCategory, {REG_D0, REG_D1}),
    Args(ovix_slot::Latin1ToUTF8, {REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),
    Args(ovix_slot::UTF8ToLatin1, {REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),
    Args(ovix_slot::UTF16ToUTF8, {REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),
    Args(ovix_slot::UTF32ToUTF8, {REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),
    Args(ovix_slot::UTF8ToUTF16, {REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),
    Args(ovix_slot::UTF8ToUTF32, {REG_A0, REG_D0, REG_A1, REG_D1, REG_A2}),
    Args(ovix_slot::UTF8GetUTF16Char, {REG_A0, REG_A1, REG_A2}),
    Args(ovix_slot::SurrogatePairToCodePoint, {REG_D0}),
    Args(ovix_slot::UTF8GetCodePoint, {REG_A0, REG_A1, REG_A2}),
    Args(ovix_slot::UTF8LengthOfUTF16Unit, {REG_D0 | kLowWordOnly}),
    Args(ovix_slot::UTF8LengthOfCodePoint, {REG_D0}),
    Args(ovix_slot::UTF8StrLen, {REG_A0}),
    Args(ovix_slot::UTF16StrLen, {REG_A0}),
    Args(ovix_slot::UTF32StrLen, {REG_A0}),
    Args(ovix_slot::UTF8IsCharStart, {REG_A0}),
    Args(ovix_slot::UTF8SkipTrailBytes, {REG_A0}),
    Args(ovix_slot::UTF8StrCpy, {REG_A1, REG_A0}),
    Args(ovix_slot::UTF8StrNCpy, {REG_A1, REG_A0, REG_D0}),
    Args(ovix_slot::UTF8StrCat, {REG_A1, REG_A0}),
    Args(ovix_slot::UTF8StrNCat, {REG_A1, REG_A0, REG_D0}),
    Args(ovix_slot::UTF8StrCmp, {REG_A1, REG_A0}),
    Args(ovix_slot::UTF8StrNCmp, {REG_A1, REG_A0, REG_D0}),
    Args(ovix_slot::UTF8StrICmp, {REG_A1, REG_A0}),
    Args(ovix_slot::UTF8StrNICmp, {REG_A1, REG_A0, REG_D0}),
    AnswersZero(ovix_slot::UTF8ConvertCase),
    Args(ovix_slot::UTF8ToLower, {REG_A0, REG_D0, REG_A1}),
    Args(ovix_slot::UTF8ToUpper, {REG_A0, REG_D0, REG_A1}),
    Args(ovix_slot::UTF8ToTitle, {REG_A0, REG_D0, REG_A1}),
    Args(ovix_slot::UTF8NextChar, {REG_A0}),
    Args(ovix_slot::UTF8PrevChar, {REG_A0}),
    Args(ovix_slot::UTF8MoveChars, {REG_A0, REG_D0}),
    Args(ovix_slot::UTF8EraseChar, {REG_A0}),
    Args(ovix_slot::UTF8StrTok, {REG_A0, REG_A1, REG_A2}),
    Args(ovix_slot::UTF8MatchPattern, {REG_A0, REG_A1, REG_D0}),
    Args(ovix_slot::DetectEncoding, {REG_A0, REG_A1}),
    Args(ovix_slot::SwapByteOrder, {REG_A0, REG_A1, REG_D0}),
    Args(ovix_slot::BOMLength, {REG_D0}),
    Args(ovix_slot::UTF8Columns, {REG_A0, REG_A1}),
    Args(ovix_slot::UTF8CountChars, {REG_A0, REG_A1, REG_D0, REG_D1, REG_D2}),
    Args(ovix_slot::UTF8CharOffset, {REG_A0, REG_D0}),
    Args(ovix_slot::UTF8StrStr, {REG_A0, REG_A1, REG_A2, REG_D0}),
    Args(ovix_slot::UTF8Splice, {REG_A0, REG_A1, REG_D0, REG_A2, REG_D1}),
    Args(ovix_slot::GetCodeChart, {REG_D0, REG_A0, REG_A1, REG_A2, REG_D1}),
    Args(ovix_slot::UTF8CopyChars, {REG_A1, REG_A0, REG_D0, REG_D1, REG_A2}),
    Args(ovix_slot::UTF8DecodeChar, {REG_A0, REG_A1}),
    Args(ovix_slot::UTF8DecodeCharLoose, {REG_A0, REG_A1, REG_A2}),
    Args(ovix_slot::UTF8CountBetween, {REG_A0, REG_A1}),
    Args(ovix_slot::BufferInsert,
         {REG_D0, REG_D1, REG_D2, REG_D3, REG_D4, REG_D5, REG_A0, REG_A1, REG_A2}),
    Args(ovix_slot::BufferInsertRecord, {REG_D0, REG_D1, REG_A0, REG_A1}),
};

static_assert(std::size(ovixSlotRegisters) == OVIX_OPERATION_COUNT,
              "one row of registers for every operation");

constexpr bool RowsStandInTheirSlots() {
    for (size_t slot = 0; slot < OVIX_OPERATION_COUNT; ++slot) {
        if (ovixSlotRegisters[slot].slot != slot) return false;
    }
    return true;
}
static_assert(RowsStandInTheirSlots(), "each operation's row of registers in its own slot");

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
