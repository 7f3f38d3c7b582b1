// Simple case mapping of single code points.
#include <gtest/gtest.h>

#include <vector>

#include "library/frame/ovix.h"
#include "tests/support/unicode_release.h"

namespace {

// One row of expectations: a code point with its simple lowercase, uppercase and titlecase
// mappings, each a single code point.
struct CaseCase {
    CodePoint cp, lower, upper, title;
};

// Checks every row through the three named functions and through CharConvertCase with the matching
// mode, so both ways of asking must agree; the trace names a failing code point in hex.
void ExpectMappings(const std::vector<CaseCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << c.cp);
        EXPECT_EQ(CharToLower(c.cp), c.lower);
        EXPECT_EQ(CharToUpper(c.cp), c.upper);
        EXPECT_EQ(CharToTitle(c.cp), c.title);
        EXPECT_EQ(CharConvertCase(c.cp, CASE_LOWER), c.lower);
        EXPECT_EQ(CharConvertCase(c.cp, CASE_UPPER), c.upper);
        EXPECT_EQ(CharConvertCase(c.cp, CASE_TITLE), c.title);
    }
}

TEST(CaseMapping, MapsAsTheDatabaseSays) {
    // Rows where the mappings differ show the rules: U+01C4 lowers to U+01C6, stays itself in
    // uppercase and titles to U+01C5; U+0130 lowers to U+0069, yet U+0069 uppers to U+0049, so
    // mappings need not round-trip; U+00DF keeps itself in all three because only single code
    // point mappings count.
    ExpectMappings({
        {0x0041, 0x0061, 0x0041, 0x0041},
        {0x0061, 0x0061, 0x0041, 0x0041},
        {0x0069, 0x0069, 0x0049, 0x0049},
        {0x00B5, 0x00B5, 0x039C, 0x039C},
        {0x00DF, 0x00DF, 0x00DF, 0x00DF},
        {0x00FF, 0x00FF, 0x0178, 0x0178},
        {0x0130, 0x0069, 0x0130, 0x0130},
        {0x0131, 0x0131, 0x0049, 0x0049},
        {0x017F, 0x017F, 0x0053, 0x0053},
        {0x01C4, 0x01C6, 0x01C4, 0x01C5},
        {0x01C5, 0x01C6, 0x01C4, 0x01C5},
        {0x01C6, 0x01C6, 0x01C4, 0x01C5},
        {0x01F1, 0x01F3, 0x01F1, 0x01F2},
        {0x01F2, 0x01F3, 0x01F1, 0x01F2},
        {0x01F3, 0x01F3, 0x01F1, 0x01F2},
        {0x0345, 0x0345, 0x0399, 0x0399},
        {0x03C2, 0x03C2, 0x03A3, 0x03A3},
        {0x1E9E, 0x00DF, 0x1E9E, 0x1E9E},
        {0x1F80, 0x1F80, 0x1F88, 0x1F88},
        {0x1F88, 0x1F80, 0x1F88, 0x1F88},
        {0x1FBE, 0x1FBE, 0x0399, 0x0399},
        {0x2126, 0x03C9, 0x2126, 0x2126},
        {0x212A, 0x006B, 0x212A, 0x212A},
        {0x212B, 0x00E5, 0x212B, 0x212B},
        {0x2160, 0x2170, 0x2160, 0x2160},
        {0x24D0, 0x24D0, 0x24B6, 0x24B6},
        {0x13A0, 0xAB70, 0x13A0, 0x13A0},
        {0xAB70, 0xAB70, 0x13A0, 0x13A0},
        {0x13F8, 0x13F8, 0x13F0, 0x13F0},
        {0xA7AB, 0x025C, 0xA7AB, 0xA7AB},
        {0x1043F, 0x1043F, 0x10417, 0x10417},
        {0x1E922, 0x1E922, 0x1E900, 0x1E900},
        {0x1E900, 0x1E922, 0x1E900, 0x1E900},
        // Without case: surrogate, private use, the last code point.
        {0xD800, 0xD800, 0xD800, 0xD800},
        {0xE000, 0xE000, 0xE000, 0xE000},
        {0x10FFFF, 0x10FFFF, 0x10FFFF, 0x10FFFF},
        {0x0000, 0x0000, 0x0000, 0x0000},
    });
}

// Georgian before its capitals Mtavruli came (11.0): Mkhedruli letters without case,
// and U+1C90 unassigned.
TEST(CaseMapping, MapsAsUnicode10Says) {
    // These rows hold only for the release named here; the same code points map differently in the
    // later one.
    ONLY_FOR_UNICODE("10.0.0");
    ExpectMappings({
        {0x10D0, 0x10D0, 0x10D0, 0x10D0},
        {0x1C90, 0x1C90, 0x1C90, 0x1C90},
        {0xA7C0, 0xA7C0, 0xA7C0, 0xA7C0},
    });
}

// Mkhedruli letters have Mtavruli capitals but are their own titlecase forms: a word
// is titlecased without a capital.
TEST(CaseMapping, MapsAsUnicode15Says) {
    // Unlike most letters, title differs from upper here: U+10D0 uppers to U+1C90 but titles to
    // itself.
    ONLY_FOR_UNICODE("15.0.0");
    ExpectMappings({
        {0x10D0, 0x10D0, 0x1C90, 0x10D0},
        {0x10FA, 0x10FA, 0x1CBA, 0x10FA},
        {0x10FD, 0x10FD, 0x1CBD, 0x10FD},
        {0x1C90, 0x10D0, 0x1C90, 0x1C90},
        {0xA7C0, 0xA7C1, 0xA7C0, 0xA7C0},
        {0xA7C1, 0xA7C1, 0xA7C0, 0xA7C0},
    });
}

TEST(CaseMapping, OtherModesConvertNothing) {
    // Mode values other than the three named ones, zero and all bits set among them, must return
    // the code point unchanged, whether it has a case or not.
    for (CaseMode mode : {0u, 3u, 5u, 6u, 7u, 8u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        EXPECT_EQ(CharConvertCase(0x61, mode), 0x61);
        EXPECT_EQ(CharConvertCase(0x41, mode), 0x41);
        EXPECT_EQ(CharConvertCase(0x1C6, mode), 0x1C6);
    }
}

TEST(CaseMapping, OutsideTheCodeSpaceGivesTheReplacementCharacter) {
    // Code points past U+10FFFF and negative ones down to INT32_MIN give U+FFFD from every
    // function and in every mode, even a mode that converts nothing inside the code space.
    for (CodePoint cp : {0x110000, 0x7FFFFFFF, -1, -3, INT32_MIN}) {
        SCOPED_TRACE(testing::Message() << cp);
        EXPECT_EQ(CharToLower(cp), 0xFFFD);
        EXPECT_EQ(CharToUpper(cp), 0xFFFD);
        EXPECT_EQ(CharToTitle(cp), 0xFFFD);
        for (CaseMode mode : {CASE_LOWER, CASE_UPPER, CASE_TITLE, 0u, 3u}) {
            EXPECT_EQ(CharConvertCase(cp, mode), 0xFFFD) << "mode " << mode;
        }
    }
}

}  // namespace
