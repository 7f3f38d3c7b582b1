// The generated property table: its size, its words and how they are numbered.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "library/chars/ascii_word_starts.h"
#include "library/chars/properties.h"
#include "library/chars/tables.h"
#include "tests/reference/title_rule.h"
#include "tests/support/unicode_release.h"

namespace {

// The size the tables of 10.0.0 take; another release's take another.
TEST(PropertyTable, TakesItsFixedSize) {
    ONLY_FOR_UNICODE("10.0.0");
    EXPECT_EQ(sizeof PropPageIndex, 4352u);
    EXPECT_EQ(sizeof PropPages, 34816u);
    EXPECT_EQ(sizeof PropWords, 792u);
    EXPECT_EQ(sizeof PropPageIndex + sizeof PropPages + sizeof PropWords, 39960u);
}

struct WordCase {
    CodePoint cp;
    uint32_t word;
};

void ExpectWords(const std::vector<WordCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(LookupProperty(c.cp), c.word) << std::hex << "U+" << c.cp;
    }
}

TEST(PropertyTable, TellingWords) {
    ExpectWords({
        {0x0041, 0x00100041},   {0x0061, 0x00100082},  {0x00B5, 0xFE8C8082}, {0x00DF, 0x00000002},
        {0x0130, 0xFF9C8041},   {0x0131, 0x00740082},  {0x01C4, 0x00010061}, {0x01C5, 0x000080C3},
        {0x01C6, 0x000100A2},   {0x01C7, 0x00010061},  {0x01C8, 0x000080C3}, {0x01C9, 0x000100A2},
        {0x01CA, 0x00010061},   {0x01CB, 0x000080C3},  {0x01CC, 0x000100A2}, {0x01F1, 0x00010061},
        {0x01F2, 0x000080C3},   {0x01F3, 0x000100A2},  {0x0345, 0xFFD60086}, {0x1E9E, 0xF1208041},
        {0x1F88, 0xFFFC0043},   {0x2126, 0xF1518041},  {0x212A, 0xEFA08041}, {0x2160, 0x0008004A},
        {0x24D0, 0x000D009D},   {0x13A0, 0x4BE80041},  {0xAB70, 0x4BE80082}, {0xA7AB, 0xAD588041},
        {0x10400, 0x00140041},  {0x1E900, 0x00110041}, {0x0020, 0x0000000C}, {0xD800, 0x00000012},
        {0xE000, 0x00000011},   {0x9FEA, 0x00000005},  {0xFFFF, 0x00000000}, {0x10FFFD, 0x00000011},
        {0x10FFFF, 0x00000000},
    });
}

// The comparisons without case and the case conversions read the case forms of two-byte
// values from tables of their own: they must say what the words say, for every value,
// with the mappings that leave the two-byte range (U+0250 to U+2C6F, U+0265 to U+A78D)
// and those into ASCII (U+0131 to I, U+0130 to i).
TEST(PropertyTable, TwoByteCaseFormsAreTheWords) {
    for (CodePoint cp = 0; cp < static_cast<CodePoint>(propTwoByteValues); ++cp) {
        ASSERT_EQ(static_cast<CodePoint>(PropTwoByteUpper[cp]),
                  UpperFromWord(cp, LookupProperty(cp)))
            << std::hex << "U+" << cp;
        ASSERT_EQ(static_cast<CodePoint>(PropTwoByteLower[cp]),
                  LowerFromWord(cp, LookupProperty(cp)))
            << std::hex << "U+" << cp;
    }
    EXPECT_EQ(PropTwoByteUpper[0x0250], 0x2C6Fu);
    EXPECT_EQ(PropTwoByteUpper[0x0131], 0x0049u);
    EXPECT_EQ(PropTwoByteUpper[0x0451], 0x0401u);
    EXPECT_EQ(PropTwoByteUpper[0x00DF], 0x00DFu);
    EXPECT_EQ(PropTwoByteLower[0x0130], 0x0069u);
    EXPECT_EQ(PropTwoByteLower[0x0401], 0x0451u);
    EXPECT_EQ(PropTwoByteLower[0x0451], 0x0451u);
}

// Title case's two-byte tables: the form at a word start (the digraphs' titlecase
// members, titlecase characters kept) and the word starts, for every value.
TEST(PropertyTable, TwoByteTitleFormsAndWordStartsAreTheWords) {
    for (CodePoint cp = 0; cp < static_cast<CodePoint>(propTwoByteValues); ++cp) {
        ASSERT_EQ(static_cast<CodePoint>(PropTwoByteTitle[cp]), reference::TitleAtWordStart(cp))
            << std::hex << "U+" << cp;
        ASSERT_EQ((PropTwoByteWordStarts[cp >> 6] >> (cp & 63) & 1) != 0,
                  reference::BeginsWordAfter(cp))
            << std::hex << "U+" << cp;
    }
    EXPECT_EQ(PropTwoByteTitle[0x01C6], 0x01C5u);
    EXPECT_EQ(PropTwoByteTitle[0x01C4], 0x01C5u);
    EXPECT_EQ(PropTwoByteTitle[0x01C5], 0x01C5u);
    EXPECT_EQ(PropTwoByteTitle[0x0451], 0x0401u);
    EXPECT_EQ(PropTwoByteTitle[0x0250], 0x2C6Fu);
}

// The ASCII after which title case begins a word, which the vector kernels read as
// constants: the generator's set must be what the category tests say of each byte, and
// must hold the space and underscore but neither the tab, a digit nor a symbol.
TEST(PropertyTable, AsciiWordStartsAreTheCategories) {
    for (CodePoint cp = 0; cp < 0x80; ++cp) {
        const bool inSet = (asciiWordStarts[cp >> 6] >> (cp & 63) & 1) != 0;
        ASSERT_EQ(inSet, reference::BeginsWordAfter(cp))
            << std::hex << "U+" << cp;
    }
    for (CodePoint cp : {' ', '_', '.', '(', '@'}) {
        EXPECT_NE(asciiWordStarts[cp >> 6] >> (cp & 63) & 1, 0u) << static_cast<char>(cp);
    }
    for (CodePoint cp : {'\t', '0', '$', '+', '`', 'a'}) {
        EXPECT_EQ(asciiWordStarts[cp >> 6] >> (cp & 63) & 1, 0u) << static_cast<char>(cp);
    }
}

TEST(PropertyTable, TellingWordsOfUnicode10) {
    ONLY_FOR_UNICODE("10.0.0");
    ExpectWords({{0x1C90, 0x00000000}, {0x10D0, 0x00000005}, {0x9FEB, 0x00000000}});
}

// Georgian: Mtavruli capitals, and Mkhedruli letters that are their own titlecase form.
TEST(PropertyTable, TellingWordsOfUnicode15) {
    ONLY_FOR_UNICODE("15.0.0");
    ExpectWords({{0x1C90, 0xFA200041}, {0x10D0, 0xFA200182}, {0x9FEB, 0x00000005}});
}

TEST(PropertyTable, OutsideTheCodeSpaceIsWordZero) {
    for (CodePoint cp : {0x110000, 0x7FFFFFFF, -1, -3, INT32_MIN}) {
        EXPECT_EQ(LookupProperty(cp), 0u) << cp;
    }
}

uint32_t WordNumber(uint32_t cp) {
    return PropPages[PropPageIndex[cp >> 8]][cp & 0xFF];
}

TEST(PropertyTable, NumbersWordsAndPagesByFirstAppearance) {
    EXPECT_EQ(PropWords[0], 0u);
    EXPECT_EQ(WordNumber(0x0000), 1u);
    EXPECT_EQ(WordNumber(0x0020), 2u);
    EXPECT_EQ(WordNumber(0x0021), 3u);

    // Each page takes the next number when it is first met.
    uint32_t nextPage = 0;
    for (std::size_t k = 0; k < propPageIndexSize; ++k) {
        ASSERT_LE(PropPageIndex[k], nextPage) << "page index entry " << k;
        if (PropPageIndex[k] == nextPage) ++nextPage;
    }
    EXPECT_EQ(nextPage, propPageCount);

    std::set<std::vector<uint8_t>> distinct;
    for (const auto& page : PropPages) distinct.emplace(page, page + propPageSize);
    EXPECT_EQ(distinct.size(), propPageCount);

    // Every word is used, so none is stored in vain.
    std::set<uint32_t> used;
    for (const auto& page : PropPages) used.insert(page, page + propPageSize);
    EXPECT_EQ(used.size(), propWordCount);
    EXPECT_EQ(*used.rbegin(), propWordCount - 1);
}

TEST(PropertyTable, PrivateUsePlanesShareOnePage) {
    const uint8_t privateUse = PropPageIndex[0xE0];
    for (uint32_t cp = 0xF0000; cp < 0x110000; cp += 0x100) {
        const bool lastOfPlane = (cp & 0xFFFF) == 0xFF00;
        EXPECT_EQ(PropPageIndex[cp >> 8] == privateUse, !lastOfPlane) << std::hex << cp;
    }
    EXPECT_EQ(PropPageIndex[0xFFF00 >> 8], PropPageIndex[0x10FF00 >> 8]);
}

TEST(PropertyTable, WordsKeepTheirLayout) {
    for (uint32_t word : PropWords) {
        EXPECT_EQ(word & 0x7E00u, 0u) << std::hex << word;
        // Only a lowercase letter with an uppercase form alone can be its own titlecase.
        if (word & PROP_TITLE_SELF) {
            EXPECT_EQ(word & 0xE0u, PROP_HAS_UPPER) << std::hex << word;
        }
        EXPECT_LT(CategoryOf(word), 30u) << std::hex << word;
        const uint32_t caseType = (word & 0xE0) >> 5;
        EXPECT_NE(caseType, 1u) << std::hex << word;
        EXPECT_NE(caseType, 7u) << std::hex << word;
        const int32_t delta = CaseDeltaOf(word);
        if (caseType == 0) {
            EXPECT_EQ(delta, 0) << std::hex << word;
        } else if (caseType == 6) {
            EXPECT_EQ(delta, 1) << std::hex << word;
        }
    }
}

TEST(PropertyTable, WordsOfUnicode10) {
    ONLY_FOR_UNICODE("10.0.0");
    int32_t lowest = 0;
    int32_t highest = 0;
    for (uint32_t word : PropWords) {
        EXPECT_EQ(word & 0x7F00u, 0u) << std::hex << word;
        lowest = std::min(lowest, CaseDeltaOf(word));
        highest = std::max(highest, CaseDeltaOf(word));
    }
    EXPECT_EQ(lowest, -42319);
    EXPECT_EQ(highest, 38864);
}

TEST(PropertyTable, CountsByCaseFlags) {
    ONLY_FOR_UNICODE("10.0.0");
    std::map<std::pair<uint32_t, uint32_t>, int> counts;  // (case flags, category)
    std::map<uint32_t, std::vector<uint32_t>> digraphs;   // case flags of the rare kinds
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        const uint32_t word = LookupProperty(static_cast<CodePoint>(cp));
        const uint32_t flags = word & (PROP_TITLE_ADJACENT | PROP_HAS_LOWER | PROP_HAS_UPPER);
        if (flags == 0) continue;
        ++counts[{flags, CategoryOf(word)}];
        if (flags != PROP_HAS_LOWER && flags != PROP_HAS_UPPER) digraphs[flags].push_back(cp);
    }
    const std::map<std::pair<uint32_t, uint32_t>, int> expected = {
        {{PROP_HAS_LOWER, Lu}, 1227},
        {{PROP_HAS_LOWER, Lt}, 27},
        {{PROP_HAS_LOWER, Nl}, 16},
        {{PROP_HAS_LOWER, So}, 26},
        {{PROP_HAS_UPPER, Ll}, 1270},
        {{PROP_HAS_UPPER, Nl}, 16},
        {{PROP_HAS_UPPER, So}, 26},
        {{PROP_HAS_UPPER, Mn}, 1},
        {{PROP_TITLE_ADJACENT | PROP_HAS_LOWER, Lu}, 4},
        {{PROP_TITLE_ADJACENT | PROP_HAS_UPPER, Ll}, 4},
        {{PROP_HAS_LOWER | PROP_HAS_UPPER, Lt}, 4},
    };
    EXPECT_EQ(counts, expected);
    const std::map<uint32_t, std::vector<uint32_t>> expectedDigraphs = {
        {PROP_TITLE_ADJACENT | PROP_HAS_LOWER, {0x01C4, 0x01C7, 0x01CA, 0x01F1}},
        {PROP_TITLE_ADJACENT | PROP_HAS_UPPER, {0x01C6, 0x01C9, 0x01CC, 0x01F3}},
        {PROP_HAS_LOWER | PROP_HAS_UPPER, {0x01C5, 0x01C8, 0x01CB, 0x01F2}},
    };
    EXPECT_EQ(digraphs, expectedDigraphs);
}

}  // namespace
