// The general category tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/chars/category_tests.h"
#include "tests/support/unicode_release.h"

namespace {

// A code point and the one general category it is expected to have.
struct CategoryCase {
    CodePoint cp;
    GeneralCategory category;
};

void ExpectCategories(const std::vector<CategoryCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << c.cp);
        // A category's mask bit is 1 shifted by its value; IsOfCategory must hold for that bit
        // alone or for all bits, and fail for every other bit and for an empty mask.
        const uint32_t bit = 1u << c.category;
        EXPECT_EQ(IsOfCategory(c.cp, bit), 1);
        EXPECT_EQ(IsOfCategory(c.cp, ~bit), 0);
        EXPECT_EQ(IsOfCategory(c.cp, 0xFFFFFFFF), 1);
        EXPECT_EQ(IsOfCategory(c.cp, 0), 0);
        // Each named test must answer 1 exactly when its mask holds the category's bit, so a test
        // and its mask cannot drift apart.
        for (const CategoryTest& t : kCategoryTests) {
            EXPECT_EQ(t.test(c.cp), (t.mask & bit) ? 1 : 0) << t.name;
        }
    }
}

// Every category appears at least once, with the edge cases of the tests.
TEST(Categories, AnswerByTheCategory) {
    ExpectCategories({
        {0x0009, Cc},   {0x000A, Cc},   {0x0085, Cc}, {0x0020, Zs}, {0x00A0, Zs}, {0x3000, Zs},
        {0x2028, Zl},   {0x2029, Zp},   {0x005F, Pc}, {0x2040, Pc}, {0xFE4F, Pc}, {0x0024, Sc},
        {0x002D, Pd},   {0x0028, Ps},   {0x0029, Pe}, {0x00AB, Pi}, {0x00BB, Pf}, {0x0021, Po},
        {0x0030, Nd},   {0x0661, Nd},   {0xFF10, Nd}, {0x00B2, No}, {0x2160, Nl}, {0x02B0, Lm},
        {0x00AA, Lo},   {0x00BA, Lo},   {0x0041, Lu}, {0x0061, Ll}, {0x01C5, Lt}, {0x1F88, Lt},
        {0x0E31, Mn},   {0x0E14, Lo},   {0x20DD, Me}, {0x0903, Mc}, {0x9FEA, Lo}, {0x00AD, Cf},
        {0x002B, Sm},   {0x005E, Sk},   {0x00A9, So}, {0xFFFE, Cn}, {0xFFFF, Cn}, {0xFDD0, Cn},
        {0x10FFFF, Cn}, {0x10FFFD, Co}, {0xE000, Co}, {0xD800, Cs}, {0xDFFF, Cs},
    });
}

// Characters that came after 10.0, and old ones whose category changed since.
TEST(Categories, AnswerByTheCategoryOfUnicode10) {
    ONLY_FOR_UNICODE("10.0.0");
    ExpectCategories({
        {0x10D0, Lo},
        {0x1C90, Cn},
        {0x166D, Po},
        {0x1CF2, Mc},
        {0xA9BD, Mc},
        {0x111C9, Po},
        {0x11A07, Mc},
        {0x9FEB, Cn},
        {0x1FA70, Cn},
        {0x30000, Cn},
    });
}

TEST(Categories, AnswerByTheCategoryOfUnicode15) {
    ONLY_FOR_UNICODE("15.0.0");
    // Where both release tests list a code point, the row shows its change, e.g. U+A9BD from Mc to
    // Mn; U+323AF is Lo and the next one, U+323B0, is unassigned.
    ExpectCategories({
        {0x10D0, Ll},
        {0x1C90, Lu},
        {0x166D, So},
        {0x1CF2, Lo},
        {0xA9BD, Mn},
        {0x111C9, Mn},
        {0x11A07, Mn},
        {0x9FEB, Lo},
        {0x1FA70, So},
        {0x30000, Lo},
        {0x31350, Lo},
        {0x323AF, Lo},
        {0x323B0, Cn},
    });
}

TEST(Categories, NothingHoldsOutsideTheCodeSpace) {
    // Outside the code space no category holds, not even with every mask bit set, and every named
    // test answers 0.
    for (CodePoint cp : {0x110000, 0x7FFFFFFF, -1, -2, -3, INT32_MIN}) {
        SCOPED_TRACE(testing::Message() << cp);
        EXPECT_EQ(IsOfCategory(cp, 0xFFFFFFFF), 0);
        EXPECT_EQ(IsOfCategory(cp, 1), 0);
        for (const CategoryTest& t : kCategoryTests) EXPECT_EQ(t.test(cp), 0) << t.name;
    }
}

}  // namespace
