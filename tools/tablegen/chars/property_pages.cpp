/*
 * Builds the UnicodeData property table. It packs each code point's category, case flags and a
 * single case delta into a 32-bit word. Distinct words are numbered by first appearance, with word
 * 0 seeded first, and each code point's word number goes into one byte. Those numbers are cut into
 * pages of propPageSize, and identical pages are merged. Every word is checked by reading it back
 * through the library's LowerFromWord, UpperFromWord and TitleFromWord. WordOf repeats the
 * library's two-level lookup so emitters can read the finished tables.
 */
#include "tools/tablegen/chars/property_pages.h"

#include <map>

#include "library/chars/case_word.h"
#include "library/codec/utf8_bytes.h"
#include "tools/tablegen/chars/first_appearance.h"
#include "tools/tablegen/support/data_lines.h"

using ovix::utf8::kLastCodePoint;

namespace {

// These are the limits of a signed 17-bit delta, matching the error message below.
constexpr int32_t minDelta = -65536;
constexpr int32_t maxDelta = 65535;

// The 32-bit property word of one code point; it must give back the mappings it came
// from when read as the library reads it.
uint32_t PropertyWord(uint32_t cp, const CharData& data) {
    const int32_t c = static_cast<int32_t>(cp);
    uint32_t flags = 0;
    int32_t delta = 0;
    // The lowercase delta is lower - c. For example, 0x41 with lowercase 0x61 gives +0x20.
    if (data.lower != cp) {
        flags |= PROP_HAS_LOWER;
        delta = static_cast<int32_t>(data.lower) - c;
    }
    if (data.upper != cp) {
        // The uppercase delta is c - upper, the same sign as the lowercase one. For example, 0x61
        // with uppercase 0x41 also gives +0x20, which is why one delta can serve both when they
        // agree.
        const int32_t upperDelta = c - static_cast<int32_t>(data.upper);
        if ((flags & PROP_HAS_LOWER) && upperDelta != delta) {
            Fail("U+" + Hex(cp) + ": its lowercase and uppercase forms lie at different " +
                 "distances, which one delta cannot hold");
        }
        flags |= PROP_HAS_UPPER;
        delta = upperDelta;
    }
    // The title flags record only how title relates to the code point itself and its uppercase.
    // TitleFromWord, checked below, must turn them back into the mapping.
    if (data.title != cp && data.title != data.upper) flags |= PROP_TITLE_ADJACENT;
    if (data.title == cp && data.upper != cp && data.lower == cp) flags |= PROP_TITLE_SELF;
    if (delta < minDelta || delta > maxDelta) {
        Fail("U+" + Hex(cp) + ": case distance " + std::to_string(delta) +
             " does not fit the 17-bit delta");
    }
    const uint32_t word =
        data.category | flags | (static_cast<uint32_t>(delta) << PROP_DELTA_SHIFT);

    // The round trip catches any mapping the flags and the single delta cannot reproduce, whatever
    // the reason.
    if (LowerFromWord(c, word) != static_cast<int32_t>(data.lower) ||
        UpperFromWord(c, word) != static_cast<int32_t>(data.upper) ||
        TitleFromWord(c, word) != static_cast<int32_t>(data.title)) {
        Fail("U+" + Hex(cp) + ": the property word cannot express its case mappings (upper " +
             Hex(data.upper) + ", lower " + Hex(data.lower) + ", title " + Hex(data.title) + ")");
    }
    return word;
}

}  // namespace

PropertyTables BuildPropertyTables(const std::string& path, const std::vector<CharData>& chars,
                                   const ReleaseCounts* pinned) {
    PropertyTables tables;
    // Numbered by first appearance, after the all-zero word of unassigned code points.
    tables.words.push_back(0);
    std::map<uint32_t, std::size_t> wordNumbers{{0, 0}};
    std::vector<std::size_t> numbers(chars.size());
    // This indexes numbers[cp] up to kLastCodePoint, which relies on `chars` holding every code
    // point, as ReadUnicodeData's vector does.
    for (uint32_t cp = 0; cp <= kLastCodePoint; ++cp) {
        numbers[cp] =
            NumberByFirstAppearance(PropertyWord(cp, chars[cp]), wordNumbers, tables.words);
    }
    RequireNumberable(path, tables.words.size(), propMaxNumbers, "distinct property words",
                      "a one-byte word number");
    RequirePinnedCount(path, "UnicodeData.txt", tables.words.size(), "distinct property words",
                       pinned, &ReleaseCounts::words);

    std::map<PropertyPage, std::size_t> pageNumbers;
    std::vector<std::size_t> pageIndex;
    // Each page takes propPageSize consecutive word numbers, and the count was already held to
    // propMaxNumbers so that a number fits in a byte.
    for (std::size_t start = 0; start < numbers.size(); start += propPageSize) {
        PropertyPage page;
        for (std::size_t i = 0; i < propPageSize; ++i) {
            page[i] = static_cast<uint8_t>(numbers[start + i]);
        }
        // Page numbers are kept as size_t here. They are narrowed to bytes only after the page
        // count has been checked below.
        pageIndex.push_back(NumberByFirstAppearance(page, pageNumbers, tables.pages));
    }
    RequireNumberable(path, tables.pages.size(), propMaxNumbers, "distinct property pages",
                      "a one-byte page number");
    RequirePinnedCount(path, "UnicodeData.txt", tables.pages.size(), "distinct property pages",
                       pinned, &ReleaseCounts::pages);
    for (std::size_t number : pageIndex) tables.pageIndex.push_back(static_cast<uint8_t>(number));
    return tables;
}

uint32_t WordOf(const PropertyTables& tables, uint32_t cp) {
    // The high bits pick the page and the low byte picks the slot. For example, 0x1F600 reads page
    // pageIndex[0x1F6], slot 0x00, and the word at that number.
    return tables.words[tables.pages[tables.pageIndex[cp >> 8]][cp & 0xFF]];
}
