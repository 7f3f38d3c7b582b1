// Code charts: the table as generated and GetCodeChart's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ovix.h"
#include "tables.h"

namespace {

TEST(CodeChartTable, CoversTheCodeSpaceWithoutHolesOrOverlaps) {
    EXPECT_EQ(CodeCharts[0].first, 0u);
    EXPECT_EQ(CodeCharts[OVIX_CODE_CHART_COUNT - 1].last, 0x10FFFFu);
    std::size_t gaps = 0;
    for (std::size_t n = 0; n < OVIX_CODE_CHART_COUNT; ++n) {
        SCOPED_TRACE(testing::Message() << "chart " << n);
        const CodeChartRecord& chart = CodeCharts[n];
        EXPECT_LE(chart.first, chart.last);
        EXPECT_EQ(chart.first % 16, 0u);
        if (n > 0) {
            EXPECT_EQ(chart.first, CodeCharts[n - 1].last + 1);
        }
        if (chart.name == CodeChartGapName) {
            ++gaps;
            EXPECT_TRUE(n == 0 || CodeCharts[n - 1].name != CodeChartGapName);
        } else {
            // Only gap records use the gap name, and all through the one string.
            EXPECT_STRNE(chart.name, " ----- ");
        }
    }
    EXPECT_EQ(gaps, 47u);
    EXPECT_STREQ(CodeChartGapName, " ----- ");
}

TEST(CodeChartTable, IndexHoldsTheChartOfEachRunStart) {
    EXPECT_EQ(CodeChartIndex[0], 0);
    EXPECT_EQ(CodeChartIndex[codeChartIndexSize - 1], 163);
    for (std::size_t k = 0; k < codeChartIndexSize; ++k) {
        const uint32_t cp = static_cast<uint32_t>(k * 32);
        const CodeChartRecord& chart = CodeCharts[CodeChartIndex[k]];
        EXPECT_TRUE(chart.first <= cp && cp <= chart.last) << "run " << k;
    }
    EXPECT_EQ(CodeCharts[164].first, 0xFFF0u);
}

struct Expected {
    int32_t number;
    uint32_t first, last;
    const char* name;
};

void ExpectChart(CodePoint cp, const Expected& expected) {
    SCOPED_TRACE(testing::Message() << std::hex << "code point 0x" << cp);
    uint32_t first = 0xDEADBEEF;
    uint32_t last = 0xDEADBEEF;
    char name[64];
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(GetCodeChart(cp, &first, &last, name, sizeof name), expected.number);
    EXPECT_EQ(first, expected.first);
    EXPECT_EQ(last, expected.last);
    EXPECT_STREQ(name, expected.name);
}

TEST(GetCodeChart, TellingRowsAtBothEnds) {
    const Expected rows[] = {
        {0, 0x0000, 0x007F, "Basic Latin"},
        {19, 0x0860, 0x086F, "Syriac Supplement"},
        {20, 0x0870, 0x089F, " ----- "},
        {64, 0x1C90, 0x1CBF, " ----- "},
        {121, 0x4E00, 0x9FFF, "CJK Unified Ideographs"},
        {150, 0xD800, 0xDB7F, "High Surrogates"},
        {163, 0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
        {164, 0xFFF0, 0xFFFF, "Specials"},
        {165, 0x10000, 0x1007F, "Linear B Syllabary"},
        {317, 0x2CEB0, 0x2EBEF, "CJK Unified Ideographs Extension F"},
        {320, 0x2FA20, 0xDFFFF, " ----- "},
        {326, 0x100000, 0x10FFFF, "Supplementary Private Use Area-B"},
    };
    for (const Expected& row : rows) {
        ExpectChart(static_cast<CodePoint>(row.first), row);
        ExpectChart(static_cast<CodePoint>(row.last), row);
    }
}

TEST(GetCodeChart, CodePointsInsideCharts) {
    const struct {
        CodePoint cp;
        Expected expected;
    } cases[] = {
        {0x0041, {0, 0x0000, 0x007F, "Basic Latin"}},
        {0x0378, {7, 0x0370, 0x03FF, "Greek and Coptic"}},  // unassigned
        {0x1C8F, {63, 0x1C80, 0x1C8F, "Cyrillic Extended-C"}},
        {0x1C90, {64, 0x1C90, 0x1CBF, " ----- "}},  // the second chart of its run
        {0x1CBF, {64, 0x1C90, 0x1CBF, " ----- "}},
        {0x1CC0, {65, 0x1CC0, 0x1CCF, "Sundanese Supplement"}},
        {0x1C50, {62, 0x1C50, 0x1C7F, "Ol Chiki"}},
        {0x1C7F, {62, 0x1C50, 0x1C7F, "Ol Chiki"}},
        {0xFFEF, {163, 0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"}},
        {0xFFF5, {164, 0xFFF0, 0xFFFF, "Specials"}},
        {0x1F600, {304, 0x1F600, 0x1F64F, "Emoticons"}},
        {0x50000, {320, 0x2FA20, 0xDFFFF, " ----- "}},
        {0x0E007F, {321, 0xE0000, 0xE007F, "Tags"}},
        {0x10FFFE, {326, 0x100000, 0x10FFFF, "Supplementary Private Use Area-B"}},
    };
    for (const auto& c : cases) ExpectChart(c.cp, c.expected);
}

TEST(GetCodeChart, OutsideTheCodeSpaceIsNoChart) {
    for (CodePoint cp : {0x110000, 0x7FFFFFFF, -1, -3, INT32_MIN}) {
        ExpectChart(cp, {-1, 0, 0x10FFFF, " ----- "});
    }
}

TEST(GetCodeChart, CutsTheNameToTheBuffer) {
    const struct {
        CodePoint cp;
        uint32_t size;
        const char* name;
    } cases[] = {
        {0x0041, 5, "Basi"},
        {0x0041, 1, ""},
        {0x0041, 12, "Basic Latin"},
        {0x0041, 11, "Basic Lati"},
        {0x110000, 5, " ---"},
        // The longest name, whole in 47 bytes and cut in 46.
        {0x18B0, 47, "Unified Canadian Aboriginal Syllabics Extended"},
        {0x18B0, 46, "Unified Canadian Aboriginal Syllabics Extende"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << "0x" << c.cp << std::dec << " size " << c.size);
        // The size handed over is all there is: a heap block of exactly that size lets
        // the address sanitizer catch a byte written or read beyond it.
        std::string expected(c.name, std::strlen(c.name) + 1);
        ASSERT_LE(expected.size(), c.size);
        char* buffer = new char[c.size];
        // Trail bytes at the start must not shift the name.
        std::memset(buffer, 0x80, c.size);
        GetCodeChart(c.cp, nullptr, nullptr, buffer, c.size);
        EXPECT_EQ(std::string(buffer, expected.size()), expected);
        delete[] buffer;
    }
}

TEST(GetCodeChart, SkipsTheOutputsItIsNotGiven) {
    EXPECT_EQ(GetCodeChart(0x41, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetCodeChart(0x1F600, nullptr, nullptr, nullptr, 47), 304);
    EXPECT_EQ(GetCodeChart(0x110000, nullptr, nullptr, nullptr, 47), -1);

    char name[8] = "xxxxxxx";
    uint32_t last = 0;
    EXPECT_EQ(GetCodeChart(0x0378, nullptr, &last, name, 0), 7);
    EXPECT_STREQ(name, "xxxxxxx");
    EXPECT_EQ(last, 0x03FFu);

    uint32_t first = 1;
    EXPECT_EQ(GetCodeChart(0x0378, &first, nullptr, nullptr, 8), 7);
    EXPECT_EQ(first, 0x0370u);
}

}  // namespace
