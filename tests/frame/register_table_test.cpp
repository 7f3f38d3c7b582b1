// The register of every argument of every slot, against the table written out here a
// second time, by hand, in the notation register callers read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "library/frame/ovix_registers.h"

namespace {

// "-" marks a slot that answers 0; "/16" a register of which only the low word counts.
const char* const kRegistersBySlot[OVIX_OPERATION_COUNT] = {
    "-",                           // 0
    "D0",                          // 1
    "D0",                          // 2
    "D0",                          // 3
    "D0",                          // 4
    "D0",                          // 5
    "D0",                          // 6
    "D0",                          // 7
    "D0",                          // 8
    "D0",                          // 9
    "D0",                          // 10
    "D0",                          // 11
    "D0",                          // 12
    "D0",                          // 13
    "D0 D1",                       // 14
    "A0 D0 A1 D1 A2",              // 15
    "A0 D0 A1 D1 A2",              // 16
    "A0 D0 A1 D1 A2",              // 17
    "A0 D0 A1 D1 A2",              // 18
    "A0 D0 A1 D1 A2",              // 19
    "A0 D0 A1 D1 A2",              // 20
    "A0 A1 A2",                    // 21
    "D0",                          // 22
    "A0 A1 A2",                    // 23
    "D0/16",                       // 24
    "D0",                          // 25
    "A0",                          // 26
    "A0",                          // 27
    "A0",                          // 28
    "A0",                          // 29
    "A0",                          // 30
    "A1 A0",                       // 31
    "A1 A0 D0",                    // 32
    "A1 A0",                       // 33
    "A1 A0 D0",                    // 34
    "A1 A0",                       // 35
    "A1 A0 D0",                    // 36
    "A1 A0",                       // 37
    "A1 A0 D0",                    // 38
    "-",                           // 39
    "A0 D0 A1",                    // 40
    "A0 D0 A1",                    // 41
    "A0 D0 A1",                    // 42
    "A0",                          // 43
    "A0",                          // 44
    "A0 D0",                       // 45
    "A0",                          // 46
    "A0 A1 A2",                    // 47
    "A0 A1 D0",                    // 48
    "A0 A1",                       // 49
    "A0 A1 D0",                    // 50
    "D0",                          // 51
    "A0 A1",                       // 52
    "A0 A1 D0 D1 D2",              // 53
    "A0 D0",                       // 54
    "A0 A1 A2 D0",                 // 55
    "A0 A1 D0 A2 D1",              // 56
    "D0 A0 A1 A2 D1",              // 57
    "A1 A0 D0 D1 A2",              // 58
    "A0 A1",                       // 59
    "A0 A1 A2",                    // 60
    "A0 A1",                       // 61
    "D0 D1 D2 D3 D4 D5 A0 A1 A2",  // 62
    "D0 D1 A0 A1",                 // 63
};

// Turns one SlotRegisters entry into the notation of kRegistersBySlot, so that a whole slot
// compares as one string. The register number is the entry masked by kRegisterNumber; it is
// written as D below REG_A0 and as A otherwise, with number % 8 as the digit.
std::string Written(const SlotRegisters& slot) {
    // An unserved slot reads "-" whatever its count holds, which is how slots 0 and 39 are
    // expected.
    if (!slot.served) return "-";
    std::string text;
    // Registers are written in the entry's own order, so order counts too: slot 31 must read "A1
    // A0" and would fail as "A0 A1".
    for (uint8_t k = 0; k < slot.count; ++k) {
        uint8_t number = slot.registers[k] & kRegisterNumber;
        // A blank goes only between registers, so a slot of one register reads "D0" with no
        // trailing blank.
        if (!text.empty()) text += ' ';
        text += number < REG_A0 ? 'D' : 'A';
        text += static_cast<char>('0' + number % 8);
        // The low-word flag is tested on the raw entry, not on the masked number; slot 24 is the
        // one expected as "D0/16".
        if (slot.registers[k] & kLowWordOnly) text += "/16";
    }
    return text;
}

TEST(RegisterTable, EverySlotTakesItsArgumentsFromTheListedRegisters) {
    for (size_t slot = 0; slot < OVIX_OPERATION_COUNT; ++slot) {
        // The message names the slot, since one broken entry would otherwise show only as two
        // unlike strings.
        EXPECT_EQ(Written(ovixSlotRegisters[slot]), kRegistersBySlot[slot]) << "slot " << slot;
    }
}

// A6 carries the base and A7 the stack; a register named twice would lose an argument.
TEST(RegisterTable, NoSlotUsesARegisterTwiceOrTheBaseOrStack) {
    for (size_t slot = 0; slot < OVIX_OPERATION_COUNT; ++slot) {
        const SlotRegisters& entry = ovixSlotRegisters[slot];
        // A fresh set per slot: the same register in two different slots is allowed.
        std::set<int> seen;
        for (uint8_t k = 0; k < entry.count; ++k) {
            // D and A registers with the same digit mask to different numbers, so a D0 and an A0
            // in one slot do not count as a repeat.
            int number = entry.registers[k] & kRegisterNumber;
            // insert answers false in .second when the number is already in the set, which is a
            // register named twice.
            EXPECT_TRUE(seen.insert(number).second) << "slot " << slot;
            // Every number from REG_A6 upward is refused, which covers both the base and the stack
            // register.
            EXPECT_LT(number, REG_A6) << "slot " << slot;
        }
        // Positions past count must hold 0, so no leftover register lies behind the last real
        // argument.
        for (uint8_t k = entry.count; k < kMostRegisterArguments; ++k) {
            EXPECT_EQ(entry.registers[k], 0) << "slot " << slot;
        }
    }
}

// The expected offsets fit -30 - 6 * slot: slot 19 gives -30 - 114 = -144, and slot 63 gives -408.
TEST(RegisterTable, SlotsLieSixBytesApartBehindTheFourStandardVectors) {
    EXPECT_EQ(SlotLVO(0), -30);
    EXPECT_EQ(SlotLVO(19), -144);
    EXPECT_EQ(SlotLVO(24), -174);
    // Slot 39 answers 0 and still takes its place in the sequence, at -30 - 234 = -264.
    EXPECT_EQ(SlotLVO(39), -264);
    EXPECT_EQ(SlotLVO(62), -402);
    EXPECT_EQ(SlotLVO(63), -408);
}

}  // namespace
