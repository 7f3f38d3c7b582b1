// Properties that hold for every code point, checked in one pass over the code space.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "library/chars/properties.h"
#include "library/chars/tables.h"
#include "library/frame/ovix.h"
#include "tests/chars/category_tests.h"

namespace {

// Reports the first few code points that break a rule instead of a million lines.
class Faults {
public:
    // Collects the faults of one rule across the whole pass and records only the first five. The
    // destructor reports all of them once, when the test's scope ends.
    explicit Faults(const char* rule) : rule_(rule) {}
    void Add(uint32_t cp, const std::string& detail = "") {
        if (count_++ < 5) text_ << "\n  U+" << std::hex << cp << std::dec << " " << detail;
    }
    ~Faults() { EXPECT_EQ(count_, 0) << rule_ << text_.str(); }

private:
    const char* rule_;
    int count_ = 0;
    std::ostringstream text_;
};

TEST(CodeSpace, EveryCodePoint) {
    Faults stable("mapping twice gives what mapping once gave");
    Faults modes("CharConvertCase agrees with the single-case operations");
    Faults everyCategory("IsOfCategory with every bit set answers 1");
    Faults ownCategory("each test answers by the table's category");
    Faults contained("GetCodeChart's chart contains the code point");
    Faults ascending("chart numbers rise one at a time, where a chart begins");

    // Starting at 0 means U+0000 must be in chart 0.
    int32_t previousChart = 0;
    for (CodePoint cp = 0; cp <= 0x10FFFF; ++cp) {
        const uint32_t u = static_cast<uint32_t>(cp);
        const CodePoint lower = CharToLower(cp);
        const CodePoint upper = CharToUpper(cp);
        const CodePoint title = CharToTitle(cp);
        if (CharToLower(lower) != lower) stable.Add(u, "lower");
        if (CharToUpper(upper) != upper) stable.Add(u, "upper");
        if (CharToTitle(title) != title) stable.Add(u, "title");
        if (CharConvertCase(cp, CASE_LOWER) != lower || CharConvertCase(cp, CASE_UPPER) != upper ||
            CharConvertCase(cp, CASE_TITLE) != title) {
            modes.Add(u);
        }

        // With all 32 bits set, 1 is the answer for every code point only if every category number
        // is below 32.
        if (IsOfCategory(cp, 0xFFFFFFFF) != 1) everyCategory.Add(u);
        const uint32_t category = CategoryOf(LookupProperty(cp));
        for (const CategoryTest& t : kCategoryTests) {
            // The mask bit at the table's category is the answer the test must give. The break
            // keeps each code point to at most one entry.
            if (t.test(cp) != static_cast<int32_t>((t.mask >> category) & 1)) {
                ownCategory.Add(u, std::string(t.name) + ", category " + std::to_string(category));
                break;
            }
        }

        uint32_t first = 0;
        uint32_t last = 0;
        const int32_t chart = GetCodeChart(cp, &first, &last, nullptr, 0);
        if (chart < 0 || chart >= OVIX_CODE_CHART_COUNT || first > u || u > last) {
            contained.Add(u, "chart " + std::to_string(chart));
        }
        // The chart number may only rise by one, and only at that chart's first code point.
        // Together with the final check that the last chart is reached, this means every chart
        // number appears in order.
        if (chart != previousChart && (chart != previousChart + 1 || first != u)) {
            ascending.Add(u, std::to_string(previousChart) + " then " + std::to_string(chart));
        }
        previousChart = chart;
    }
    EXPECT_EQ(previousChart, OVIX_CODE_CHART_COUNT - 1);
}

}  // namespace
