// Code charts: the table as generated and GetCodeChart's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "library/chars/tables.h"
#include "library/frame/ovix.h"
#include "tests/support/unicode_release.h"

namespace {

// The table must tile U+0000 to U+10FFFF with no overlap and no hole: each record starts one past
// the previous record's last, and on a multiple of 16. Gap records are found by comparing the
// pointer with CodeChartGapName, not the text. Two gaps never sit side by side, so adjacent
// unnamed ranges must be one record. Their number must equal codeChartGapCount.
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
    EXPECT_EQ(gaps, codeChartGapCount);
    EXPECT_STREQ(CodeChartGapName, " ----- ");

    // Every name fits the room the header promises, and the longest fills it.
    std::size_t longest = 0;
    for (const CodeChartRecord& chart : CodeCharts)
        longest = std::max(longest, std::strlen(chart.name));
    // strlen leaves out the terminator, so the longest name plus one byte must equal
    // OVIX_CODE_CHART_NAME_SIZE. For example, the 46-character longest name of 10.0 gives 47.
    EXPECT_EQ(longest + 1, std::size_t{OVIX_CODE_CHART_NAME_SIZE});
}

// In each row, blocks plus gaps make the charts: 280 + 47 = 327, and 327 + 51 = 378.
TEST(CodeChartTable, CountsOfTheRelease) {
    const struct {
        const char* release;
        std::size_t blocks, gaps, charts, nameSize;
    } releases[] = {{"10.0.0", 280, 47, 327, 47}, {"15.0.0", 327, 51, 378, 49}};
    std::size_t known = 0;
    for (const auto& r : releases) {
        if (std::string_view(OVIX_UNICODE_VERSION) != r.release) continue;
        ++known;
        EXPECT_EQ(codeChartBlockCount, r.blocks);
        EXPECT_EQ(codeChartGapCount, r.gaps);
        EXPECT_EQ(std::size_t{OVIX_CODE_CHART_COUNT}, r.charts);
        EXPECT_EQ(std::size_t{OVIX_CODE_CHART_NAME_SIZE}, r.nameSize);
    }
    // known stays 0 when OVIX_UNICODE_VERSION matches no row, and the test is then skipped rather
    // than failed.
    if (known == 0) GTEST_SKIP() << "no counts known for Unicode " << OVIX_UNICODE_VERSION;
}

TEST(CodeChartTable, PagesAreStoredOnce) {
    EXPECT_EQ(sizeof CodeChartPageIndex, 4352u);
    for (std::size_t p = 0; p < codeChartPageCount; ++p) {
        for (std::size_t q = p + 1; q < codeChartPageCount; ++q) {
            // Every pair of pages is compared whole with memcmp, so no two stored pages may hold
            // the same bytes.
            EXPECT_NE(std::memcmp(CodeChartPages[p], CodeChartPages[q], sizeof CodeChartPages[p]),
                      0)
                << "pages " << p << " and " << q;
        }
    }
    // Numbered by first appearance: every page is used, and first used in order.
    std::size_t nextPage = 0;
    // Each index entry may only reuse a page already met or take the next new number. For example,
    // 0,0,1,0,2 passes, while 0,2 stops at the second entry because page 1 has not appeared yet.
    // The final nextPage must then equal codeChartPageCount, so every stored page is referenced.
    for (std::size_t k = 0; k < codeChartPageIndexSize; ++k) {
        ASSERT_LE(CodeChartPageIndex[k], nextPage) << "page index entry " << k;
        if (CodeChartPageIndex[k] == nextPage) ++nextPage;
    }
    EXPECT_EQ(nextPage, codeChartPageCount);
}

// The lookup as it was before the page index: a byte for every run of 32 code points
// below U+FFF0 and at most two records tried, then a record-by-record search from
// "Specials" on. The index is rebuilt here from the records, as the generator built it.
class SearchedCharts {
public:
    SearchedCharts() {
        std::size_t chart = 0;
        // For each run, chart advances until its last reaches run * 32, so runIndex_[run] names
        // the chart that holds the run's first code point. Charts start on multiples of 16, so a
        // run of 32 touches at most that chart and the next one.
        for (std::size_t run = 0; run < runIndex_.size(); ++run) {
            while (CodeCharts[chart].last < run * 32) ++chart;
            runIndex_[run] = static_cast<uint16_t>(chart);
        }
        // "Specials" in every release so far.
        while (CodeCharts[specials_].first < 0xFFF0) ++specials_;
    }

    // Returns -1 with range 0 to 0x10FFFF and the gap name outside the code space. The name is cut
    // by UTF8CopyChars, with size as both the character limit and the byte size. A null output or
    // a size of 0 is skipped.
    int32_t Find(CodePoint cp, uint32_t* first, uint32_t* last, char* name, uint32_t size) const {
        const char* chartName = CodeChartGapName;
        int32_t chart = -1;
        uint32_t from = 0;
        uint32_t to = 0x10FFFF;
        // The unsigned cast turns negatives into large values, so this one comparison rejects both
        // sides; -1 becomes 0xFFFFFFFF.
        if (static_cast<uint32_t>(cp) <= 0x10FFFF) {
            const uint32_t u = static_cast<uint32_t>(cp);
            if (u < 0xFFF0) {
                chart = runIndex_[u >> 5];
                // Example: 0x1C90 >> 5 is run 0xE4, which starts at 0x1C80 in chart 63 (0x1C80 to
                // 0x1C8F in 10.0). Since 0x1C90 is past that chart's last, the answer is chart 64.
                if (u < CodeCharts[chart].first || u > CodeCharts[chart].last) ++chart;
            } else {
                // At U+FFF0 and above, the search is linear from Specials. It stops at the last
                // chart, so the index never leaves the table.
                chart = specials_;
                while (chart < OVIX_CODE_CHART_COUNT - 1 && u > CodeCharts[chart].last) ++chart;
            }
            chartName = CodeCharts[chart].name;
            from = CodeCharts[chart].first;
            to = CodeCharts[chart].last;
        }
        if (name != nullptr && size != 0) {
            // The name is emptied before the copy, so a size that UTF8CopyChars refuses still
            // leaves the empty name.
            name[0] = 0;
            UTF8CopyChars(name, chartName, size, size, nullptr);
        }
        if (first != nullptr) *first = from;
        if (last != nullptr) *last = to;
        return chart;
    }

private:
    // 0x10000 / 32 = 2048 runs cover U+0000 to U+FFFF, and uint16_t holds every chart number.
    std::array<uint16_t, 0x10000 / 32> runIndex_{};
    int32_t specials_ = 0;
};

// Every code point, and values on both sides of the code space, with every output asked
// for; a short name buffer as well, where the name is cut.
TEST(GetCodeChart, AnswersAsTheSearchDidForEveryValue) {
    // Values beyond both ends of the code space come first, then all 0x110000 code points. Each is
    // asked with the full name size, with 48 (one short of the longest 15.0 name) and with 6.
    const SearchedCharts searched;
    std::vector<CodePoint> values = {-1,       -2,       -16,        INT32_MIN, INT32_MIN + 1,
                                     0x110000, 0x110010, 0x7FFFFFFF, 0x1000000};
    for (CodePoint cp = 0; cp <= 0x10FFFF; ++cp) values.push_back(cp);
    std::size_t mismatches = 0;
    for (CodePoint cp : values) {
        for (uint32_t size : {uint32_t{OVIX_CODE_CHART_NAME_SIZE}, 48u, 6u}) {
            // The two calls start from different values, and both name buffers are filled with 'x'
            // and compared in full. An output left unwritten by only one side, or a byte written
            // past the terminator, therefore shows as a mismatch.
            uint32_t first = 1, last = 1, wantFirst = 2, wantLast = 2;
            char name[64], wantName[64];
            std::memset(name, 'x', sizeof name);
            std::memset(wantName, 'x', sizeof wantName);
            const int32_t chart = GetCodeChart(cp, &first, &last, name, size);
            const int32_t want = searched.Find(cp, &wantFirst, &wantLast, wantName, size);
            if (chart != want || first != wantFirst || last != wantLast ||
                std::memcmp(name, wantName, sizeof name) != 0) {
                ADD_FAILURE() << std::hex << "0x" << cp << ": chart " << std::dec << chart
                              << " where the search gives " << want << ", range " << std::hex
                              << first << "-" << last << " for " << wantFirst << "-" << wantLast
                              << ", name \"" << name << "\" for \"" << wantName << "\"";
                // Stopping after ten mismatches keeps a broken lookup from reporting a million
                // failures.
                if (++mismatches == 10) return;
            }
        }
    }
}

struct Expected {
    int32_t number;
    uint32_t first, last;
    const char* name;
};

void ExpectChart(CodePoint cp, const Expected& expected) {
    SCOPED_TRACE(testing::Message() << std::hex << "code point 0x" << cp);
    // These sentinels and the 'x' fill show any output that GetCodeChart leaves unwritten.
    uint32_t first = 0xDEADBEEF;
    uint32_t last = 0xDEADBEEF;
    char name[64];
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(GetCodeChart(cp, &first, &last, name, sizeof name), expected.number);
    EXPECT_EQ(first, expected.first);
    EXPECT_EQ(last, expected.last);
    EXPECT_STREQ(name, expected.name);
}

// Asking at both ends of each row catches a boundary that is off by one.
void ExpectRowsAtBothEnds(const std::vector<Expected>& rows) {
    for (const Expected& row : rows) {
        ExpectChart(static_cast<CodePoint>(row.first), row);
        ExpectChart(static_cast<CodePoint>(row.last), row);
    }
}

TEST(GetCodeChart, TellingRowsAtBothEnds) {
    ONLY_FOR_UNICODE("10.0.0");
    ExpectRowsAtBothEnds({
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
    });
}

// Where 10.0 had gaps, blocks; the new blocks push the later numbers up.
TEST(GetCodeChart, TellingRowsOfUnicode15) {
    ONLY_FOR_UNICODE("15.0.0");
    ExpectRowsAtBothEnds({
        {0, 0x0000, 0x007F, "Basic Latin"},
        {20, 0x0870, 0x089F, "Arabic Extended-B"},
        {64, 0x1C90, 0x1CBF, "Georgian Extended"},
        {164, 0xFFF0, 0xFFFF, "Specials"},
        {257, 0x11AB0, 0x11ABF, "Unified Canadian Aboriginal Syllabics Extended-A"},
        {349, 0x1F600, 0x1F64F, "Emoticons"},
        {357, 0x1FA70, 0x1FAFF, "Symbols and Pictographs Extended-A"},
        {368, 0x2FA20, 0x2FFFF, " ----- "},
        {369, 0x30000, 0x3134F, "CJK Unified Ideographs Extension G"},
        {370, 0x31350, 0x323AF, "CJK Unified Ideographs Extension H"},
        {371, 0x323B0, 0xDFFFF, " ----- "},
        {377, 0x100000, 0x10FFFF, "Supplementary Private Use Area-B"},
    });
}

TEST(GetCodeChart, CodePointsInsideCharts) {
    ONLY_FOR_UNICODE("10.0.0");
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
        // Every value outside the code space answers -1, the whole range 0 to 0x10FFFF and the gap
        // name.
        ExpectChart(cp, {-1, 0, 0x10FFFF, " ----- "});
    }
}

struct CutName {
    CodePoint cp;
    uint32_t size;
    const char* name;
};

void ExpectCutNames(const std::vector<CutName>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << "0x" << c.cp << std::dec << " size " << c.size);
        // The size handed over is all there is: a heap block of exactly that size lets
        // the address sanitizer catch a byte written or read beyond it.
        std::string expected(c.name, std::strlen(c.name) + 1);
        // The expected bytes include the terminator, so the buffer must hold at least that many.
        ASSERT_LE(expected.size(), c.size);
        char* buffer = new char[c.size];
        // Trail bytes at the start must not shift the name.
        std::memset(buffer, 0x80, c.size);
        GetCodeChart(c.cp, nullptr, nullptr, buffer, c.size);
        // Only the name and its terminator are compared; the bytes after the terminator may keep
        // their 0x80 fill.
        EXPECT_EQ(std::string(buffer, expected.size()), expected);
        delete[] buffer;
    }
}

TEST(GetCodeChart, CutsTheNameToTheBuffer) {
    // With size 5, "Basi" takes four bytes and the terminator the fifth. Size 1 holds only the
    // terminator, and size 12 holds all eleven characters of "Basic Latin".
    ExpectCutNames({
        {0x0041, 5, "Basi"},
        {0x0041, 1, ""},
        {0x0041, 12, "Basic Latin"},
        {0x0041, 11, "Basic Lati"},
        {0x110000, 5, " ---"},
        // The longest name of 10.0, whole in 47 bytes and cut in 46.
        {0x18B0, 47, "Unified Canadian Aboriginal Syllabics Extended"},
        {0x18B0, 46, "Unified Canadian Aboriginal Syllabics Extende"},
    });
}

// The longest name of 15.0 needs two bytes more than that of 10.0.
TEST(GetCodeChart, CutsTheLongestNameOfUnicode15) {
    ONLY_FOR_UNICODE("15.0.0");
    ExpectCutNames({
        {0x11AB0, OVIX_CODE_CHART_NAME_SIZE, "Unified Canadian Aboriginal Syllabics Extended-A"},
        {0x11ABF, 48, "Unified Canadian Aboriginal Syllabics Extended-"},
    });
}

// A size that reads as a negative number is no room at all: the name is the empty one.
TEST(GetCodeChart, SizeAboveTheSignedRangeGivesTheEmptyName) {
    for (uint32_t size : {0x80000000u, 0xFFFFFFFFu}) {
        char name[8];
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(GetCodeChart(0x41, nullptr, nullptr, name, size), 0);
        // Only name[0] is written and the other seven bytes keep their 'x', yet the chart number
        // is still returned.
        EXPECT_EQ(std::string(name, sizeof name), std::string("\0xxxxxxx", 8));
    }
}

TEST(GetCodeChart, SkipsTheOutputsItIsNotGiven) {
    // With no outputs asked for, the return value alone is given, and it agrees with the call that
    // fills the outputs.
    EXPECT_EQ(GetCodeChart(0x41, nullptr, nullptr, nullptr, 0), 0);
    char whole[OVIX_CODE_CHART_NAME_SIZE];
    uint32_t from = 0;
    EXPECT_EQ(GetCodeChart(0x1F600, nullptr, nullptr, nullptr, 47),
              GetCodeChart(0x1F600, &from, nullptr, whole, sizeof whole));
    EXPECT_EQ(from, 0x1F600u);
    EXPECT_STREQ(whole, "Emoticons");
    if (std::string_view(OVIX_UNICODE_VERSION) == "10.0.0") {
        EXPECT_EQ(GetCodeChart(0x1F600, nullptr, nullptr, nullptr, 47), 304);
    }
    EXPECT_EQ(GetCodeChart(0x110000, nullptr, nullptr, nullptr, 47), -1);

    char name[8] = "xxxxxxx";
    uint32_t last = 0;
    // A size of 0 skips the name entirely and leaves the buffer as it was, unlike a size read as
    // negative, which writes the empty name.
    EXPECT_EQ(GetCodeChart(0x0378, nullptr, &last, name, 0), 7);
    EXPECT_STREQ(name, "xxxxxxx");
    EXPECT_EQ(last, 0x03FFu);

    uint32_t first = 1;
    EXPECT_EQ(GetCodeChart(0x0378, &first, nullptr, nullptr, 8), 7);
    EXPECT_EQ(first, 0x0370u);
}

}  // namespace
