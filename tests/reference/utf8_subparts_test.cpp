// The brute-force subpart finder against counts worked out by hand from the standard's
// examples: the library's strict check is judged by it, so it must be right on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/reference/utf8_subparts.h"

namespace {

TEST(ReferenceUTF8Subparts, CountsMaximalSubparts) {
    const struct {
        std::string bytes;
        uint64_t count;
        uint64_t first;
        size_t repairedLength;
    } cases[] = {
        {"", 0, UINT64_MAX, 0},
        {"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0, UINT64_MAX, 10},
        {"\xE1\x80" "A", 1, 0, 4},
        {"\xC0\xAF", 2, 0, 6},
        {"\xED\xA0\x80", 3, 0, 9},
        {"\xF4\x90\x80\x80", 4, 0, 12},
        {"AB\xE1\x80", 1, 2, 5},
        {"A\x80", 1, 1, 4},
        {"\xF0\x9F\x98", 1, 0, 3},
        {"\xE0\xA0", 1, 0, 3},
        {"\xE0\x9F", 2, 0, 6},
        {"\xF4\x8F\xBF\xBF\xF4\x8F\xBF", 1, 4, 7},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        reference::SubpartFindings found = reference::FindSubparts(bytes, c.bytes.size());
        EXPECT_EQ(found.count, c.count) << c.bytes;
        EXPECT_EQ(found.first, c.first) << c.bytes;
        EXPECT_EQ(found.repaired.size(), c.repairedLength) << c.bytes;
    }
}

TEST(ReferenceUTF8Subparts, BeginningsOfCharacters) {
    const auto* e0 = reinterpret_cast<const uint8_t*>("\xE0\xA0\xE0\x9F\xED\x9F\xED\xA0");
    EXPECT_TRUE(reference::BeginsStrictCharacter(e0, 2));       // E0 A0
    EXPECT_FALSE(reference::BeginsStrictCharacter(e0 + 2, 2));  // E0 9F: overlong
    EXPECT_TRUE(reference::BeginsStrictCharacter(e0 + 4, 2));   // ED 9F
    EXPECT_FALSE(reference::BeginsStrictCharacter(e0 + 6, 2));  // ED A0: surrogate
    EXPECT_FALSE(reference::BeginsStrictCharacter(reinterpret_cast<const uint8_t*>("\xC1"), 1));
    EXPECT_TRUE(reference::BeginsStrictCharacter(reinterpret_cast<const uint8_t*>("\xF4"), 1));
    EXPECT_FALSE(reference::BeginsStrictCharacter(reinterpret_cast<const uint8_t*>("\xF5"), 1));
}

}  // namespace
