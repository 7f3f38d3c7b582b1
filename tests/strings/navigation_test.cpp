// Navigation by characters: next, previous, moves, erasing and character offsets.
#include <gtest/gtest.h>

#include "library/frame/ovix.h"
#include "tests/strings/strings_test_support.h"

namespace {

struct StepCase {
    const char* bytes;
    int from;
    int expected;
};

TEST(Navigation, NextCharStepsOverACharacterAndItsTrailBytes) {
    const StepCase cases[] = {
        {"C3 A9 41", 0, 2},
        {"C3 A9 41", 1, 2},           // inside a character: to the next start
        {"41", 0, 1},                 // a single byte, onto the terminating zero
        {"C3 80 80 80 80 41", 0, 5},  // a lead byte takes every trail byte behind it
        {"41 80 80 42", 0, 1},        // a single byte takes none
        {"41 80 80 42", 1, 3},
        {"F8 80 41", 0, 2},  // 0xF8 counts as a lead byte
    };
    for (const StepCase& c : cases) {
        ExactText text(Hex(c.bytes));
        EXPECT_EQ(UTF8NextChar(text.get() + c.from), text.get() + c.expected)
            << c.bytes << " from " << c.from;
    }
}

TEST(Navigation, PrevCharFindsTheStartOfTheCharacterBefore) {
    const StepCase cases[] = {
        {"61 C3 A9 41", 3, 1}, {"61 C3 A9 41", 2, 0},  // inside é: the character before é
        {"61 C3 A9 41", 1, 0}, {"E2 82 AC 41", 3, 0},
        {"61 80 80 41", 3, 0},  // stray trail bytes belong to the byte in front of them
    };
    for (const StepCase& c : cases) {
        ExactText text(Hex(c.bytes));
        EXPECT_EQ(UTF8PrevChar(text.get() + c.from), text.get() + c.expected)
            << c.bytes << " from " << c.from;
    }
}

TEST(Navigation, MoveCharsCountsFromTheStartOfTheCharacterHeld) {
    struct MoveCase {
        const char* bytes;
        int from;
        int32_t count;
        int expected;
    };
    const MoveCase cases[] = {
        {"61 C3 A9 41 42", 2, 2, 4},
        {"61 C3 A9 41 42", 2, -1, 0},
        {"61 C3 A9 41 42", 2, 0, 1},
        {"61 C3 A9 41 42", 0, 4, 5},
        {"61 C3 A9 41 42", 5, -4, 0},
        {"E2 82 AC F0 9F 98 80 41", 0, 2, 7},
        // From a trail byte behind a single byte one step forward lands where it began:
        // a walk by moves must treat that as no progress.
        {"41 80 42", 1, 1, 1},
    };
    for (const MoveCase& c : cases) {
        ExactText text(Hex(c.bytes));
        EXPECT_EQ(UTF8MoveChars(text.get() + c.from, c.count), text.get() + c.expected)
            << c.bytes << " from " << c.from << " by " << c.count;
    }
}

TEST(Navigation, EraseCharZeroesOneWholeCharacter) {
    struct EraseCase {
        const char* bytes;
        int at;
        int expected;
        const char* after;
    };
    const EraseCase cases[] = {
        {"C3 A9 41", 0, 2, "00 00 41"},
        {"C3 A9 41", 1, 1, "C3 A9 41"},  // inside a character: nothing changes
        {"41 80 42", 0, 2, "00 00 42"},  // trail bytes behind a single byte go with it
        {"E2 82 AC", 0, 3, "00 00 00"},
    };
    for (const EraseCase& c : cases) {
        ExactText text(Hex(c.bytes));
        EXPECT_EQ(UTF8EraseChar(text.get() + c.at), text.get() + c.expected) << c.bytes;
        EXPECT_EQ(text.bytes(), Hex(c.after)) << c.bytes;
    }
}

TEST(Navigation, EraseCharAtTheTerminatorTouchesNothingBehindIt) {
    char bytes[] = {'A', 0, '\x80', '\x80'};
    EXPECT_EQ(UTF8EraseChar(bytes + 1), bytes + 2);
    EXPECT_EQ(bytes[2], '\x80');
    EXPECT_EQ(bytes[3], '\x80');
}

TEST(Navigation, CharOffsetMeasuresFromTheFirstCharacterStart) {
    struct OffsetCase {
        const char* bytes;
        int32_t count;
        uint32_t expected;
    };
    const OffsetCase cases[] = {
        {"61 C3 A9 E2 82 AC", 2, 3},
        {"61 C3 A9 E2 82 AC", 3, 6},
        {"61 C3 A9", 0, 0},
        {"61 C3 A9", -1, 0},
        {"A9 41 42", 1, 1},  // counted from the 41
        {"", 3, 0},
        {"61 62", 5, 2},  // a count beyond the text ends at its terminating zero
        // A run of stray trail bytes is one step, as UTF8NextChar takes it.
        {"41 80 80 42", 1, 1},
        {"41 80 80 42", 2, 3},
        {"41 80 80 42", 3, 4},
        {"41 80 80 42", 4, 4},
    };
    for (const OffsetCase& c : cases) {
        ExactText text(Hex(c.bytes));
        EXPECT_EQ(UTF8CharOffset(text.get(), c.count), c.expected)
            << c.bytes << " count " << c.count;
    }
    EXPECT_EQ(UTF8CharOffset(nullptr, 2), 0u);
}

TEST(Navigation, NullPositionsGiveNull) {
    EXPECT_EQ(UTF8NextChar(nullptr), nullptr);
    EXPECT_EQ(UTF8PrevChar(nullptr), nullptr);
    EXPECT_EQ(UTF8MoveChars(nullptr, 3), nullptr);
    EXPECT_EQ(UTF8EraseChar(nullptr), nullptr);
}

}  // namespace
