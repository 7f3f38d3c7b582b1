// The parts of a corpus run, each on its own: shares, sums, names in JSON, bars.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/random_sources.h"
#include "tests/support/run_program.h"
#include "tools/chartstat/bar_chart.h"
#include "tools/chartstat/corpus_reports.h"
#include "tools/chartstat/corpus_totals.h"
#include "tools/chartstat/count_one_source.h"
#include "tools/pipeline/program/open_ovix.h"

namespace {

// Shares are hundredths of a percent, cut down rather than rounded. 1 of 3 gives 3333, and 2 of 3
// gives 6666, not 6667. A zero total gives 0. The UINT64_MAX and 2^60 cases would overflow a plain
// count*10000 in 64 bits. 2^60 of 2^60+2^58 is 4 of 5, which gives 8000.
TEST(CorpusShare, IsTruncatedAndNeverOverflows) {
    const struct {
        uint64_t count, total, hundredths;
    } cases[] = {
        {1, 3, 3333},
        {2, 3, 6666},
        {0, 5, 0},
        {5, 0, 0},
        {1, 100000, 0},
        {1, 10000, 1},
        {UINT64_MAX, UINT64_MAX, 10000},
        {UINT64_MAX / 2, UINT64_MAX, 4999},
        {uint64_t{1} << 60, (uint64_t{1} << 60) + (uint64_t{1} << 58), 8000},
    };
    for (const auto& c : cases) {
        // Each failure prints its own count and total, so it names the case that broke.
        EXPECT_EQ(ShareHundredths(c.count, c.total), c.hundredths) << c.count << " of " << c.total;
    }
}

// Builds a chart whose range is the 128 code points of its number: chart 8 spans 1024 to 1151.
ChartTotal Chart(uint32_t number, uint64_t count, const char* name) {
    return ChartTotal{number, number * 128, number * 128 + 127, count, name};
}

// codePoints is summed before the move, because the moved-from vector holds nothing to sum
// afterwards.
SourceCounts Source(const char* path, SourceStatus status, std::vector<ChartTotal> charts) {
    SourceCounts source;
    source.path = path;
    source.status = status;
    for (const ChartTotal& chart : charts) source.codePoints += chart.count;
    source.charts = std::move(charts);
    return source;
}

// Only a and d may reach the totals, so b's 100 in chart A is left out. Chart 8 from both merges
// into 2*large. The charts come out ordered by number (0, 1, 8), although d's chart 1 is listed
// after a's chart 8.
TEST(CorpusSum, AddsTheCountedSourcesOnlyAndKeepsChartOrder) {
    const uint64_t large = uint64_t{3} << 32;  // beyond what one file's 32-bit count holds
    std::vector<SourceCounts> sources = {
        Source("a", SourceStatus::kCounted, {Chart(0, 5, "A"), Chart(8, large, "C")}),
        Source("b", SourceStatus::kFailed, {Chart(0, 100, "A")}),
        Source("c", SourceStatus::kSkipped, {}),
        Source("d", SourceStatus::kCounted, {Chart(1, 2, "B"), Chart(8, large, "C")}),
    };
    // The failed record carries a failure kind like a real one, yet the sum still counts it only
    // under failed.
    sources[1].failure = Failure::kCharts;
    const CorpusTotal total = SumSources(sources);
    EXPECT_EQ(total.sources, 4u);
    EXPECT_EQ(total.counted, 2u);
    EXPECT_EQ(total.failed, 1u);
    EXPECT_EQ(total.skipped, 1u);
    // 7 is a's 5 plus d's 2; the large counts show the sum is kept in 64 bits.
    EXPECT_EQ(total.codePoints, 7 + 2 * large);
    ASSERT_EQ(total.charts.size(), 3u);
    EXPECT_EQ(total.charts[0].chart, 0u);
    EXPECT_EQ(total.charts[0].count, 5u);
    EXPECT_EQ(total.charts[1].chart, 1u);
    EXPECT_EQ(total.charts[2].count, 2 * large);
    EXPECT_EQ(total.charts[2].name, "C");
    EXPECT_EQ(total.charts[2].last, 8u * 128 + 127);
}

TEST(CorpusSum, SortingByCountKeepsChartOrderAmongEquals) {
    std::vector<ChartTotal> charts = {Chart(0, 2, "A"), Chart(1, 9, "B"), Chart(2, 2, "C"),
                                      Chart(3, 9, "D")};
    // Sorts by count, largest first. B and D tie at 9, and A and C tie at 2, and each pair keeps
    // its chart order.
    SortByCount(charts);
    std::string order;
    for (const ChartTotal& chart : charts) order += chart.name;
    EXPECT_EQ(order, "BDAC");
}

TEST(CorpusJSON, StringsAreEscapedAndBytesThatAreNotUTF8Survive) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\x01\x7F", "\"\\u000a\\u0001\\u007f\""},
        {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\""},
        {"caf\xE9", "\"caf\\udce9\""},
        {"\xC0\xAF", "\"\\udcc0\\udcaf\""},                          // overlong
        {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},               // a surrogate
        {"\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},    // beyond U+10FFFF
        {"\xE6\x97", "\"\\udce6\\udc97\""},                          // cut off by the end
        {"\xC3" "A\xC3\xA9", "\"\\udcc3A\xC3\xA9\""},               // broken, then whole
    };
    for (const auto& c : cases) {
        std::string out;
        // Each case appends to a fresh empty string, so any output is that case's own.
        AppendJSONString(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

TEST(CorpusBars, AreScaledToTheWidthInBlocksOrASCII) {
    const std::vector<ChartTotal> charts = {Chart(0, 16, "Basic Latin"),
                                            Chart(7, 3, "Greek and Coptic"),
                                            Chart(8, 1, "Cyrillic")};
    // 44 columns: 16 for the names and a blank, a blank, 2 for the counts and 10 for the
    // shares leave 14 for the bars. 3 of 16 is 21 eighths of 14 columns, 1 of 16 is 7.
    const std::string full = "\xE2\x96\x88";
    // U+2588, the full block, fills one whole column.
    std::string fourteen;
    for (int i = 0; i < 14; ++i) fourteen += full;
    // 21 eighths are two full blocks and U+258B, the five-eighths block. 7 eighths is U+2589.
    // Spaces pad each bar to its 14 columns.
    const std::string blocks = "Basic Latin      " + fourteen + " 16 ( 80.00%)\n" +
                               "Greek and Coptic " + full + full + "\xE2\x96\x8B" +
                               std::string(11, ' ') + "  3 ( 15.00%)\n" + "Cyrillic         " +
                               "\xE2\x96\x89" + std::string(13, ' ') + "  1 (  5.00%)\n";
    // Bars scale to the largest count, 16 filling all 14 columns. Shares take the total passed in,
    // 20, so 16 shows as 80.00%.
    EXPECT_EQ(BarLines(charts, 20, BarStyle{44, true}), blocks);
    // In ASCII, '#' is a full column and ':' marks what is left of a part column.
    const std::string ascii = "Basic Latin      " + std::string(14, '#') + " 16 ( 80.00%)\n" +
                              "Greek and Coptic ##:" + std::string(11, ' ') + "  3 ( 15.00%)\n" +
                              "Cyrillic         :" + std::string(13, ' ') + "  1 (  5.00%)\n";
    EXPECT_EQ(BarLines(charts, 20, BarStyle{44, false}), ascii);
}

TEST(CorpusBars, ATinyCountStillShowsAndANarrowLineKeepsTenColumns) {
    const std::vector<ChartTotal> charts = {Chart(0, 1000, "A"), Chart(1, 1, "B")};
    // Far too narrow: the bars keep ten columns, the line is longer than asked.
    EXPECT_EQ(BarLines(charts, 1001, BarStyle{5, false}),
              "A " + std::string(10, '#') + " 1000 ( 99.90%)\n" + "B :" + std::string(9, ' ') +
                  "    1 (  0.09%)\n");
    // 1 of 1000 over ten columns is a hundredth of a column, below one eighth, yet it still draws
    // U+258F. Its share, 1 of 1001, truncates to 0.09%.
    const std::string blocks = BarLines(charts, 1001, BarStyle{5, true});
    EXPECT_EQ(blocks.substr(blocks.find('\n') + 1),
              "B \xE2\x96\x8F" + std::string(9, ' ') + "    1 (  0.09%)\n");
}

// One source of a corpus counted on its own, in-process: read whole and read in chunks of
// every size, the record must be the same, failures and all.
class CorpusSourceCount : public ::testing::Test {
protected:
    // The assertion stops the test before Count can use a handle that did not open.
    void SetUp() override { ASSERT_TRUE(OpenOvix(4, &handle_)); }
    void TearDown() override { CloseOvix(&handle_); }

    SourceCounts Count(const std::string& path, const ChunkSizes& sizes) {
        // The record starts with only its path; CountOneSource fills the rest from the handle and
        // the chunk sizes.
        SourceCounts result;
        result.path = path;
        CountOneSource(handle_, sizes, &result);
        return result;
    }

    OvixHandle handle_{};
    TemporaryDirectory directory_;
};

const ChunkSizes kWhole{UINT64_MAX, 1u << 20};

// The path is not compared. The size is asserted first so the loop never indexes past got.charts.
void ExpectSameRecord(const SourceCounts& got, const SourceCounts& want) {
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.failure, want.failure);
    EXPECT_EQ(got.error, want.error);
    EXPECT_EQ(got.detected, want.detected);
    EXPECT_EQ(got.encoding, want.encoding);
    EXPECT_EQ(got.codePoints, want.codePoints);
    ASSERT_EQ(got.charts.size(), want.charts.size());
    for (size_t i = 0; i < want.charts.size(); ++i) {
        EXPECT_EQ(got.charts[i].chart, want.charts[i].chart);
        EXPECT_EQ(got.charts[i].first, want.charts[i].first);
        EXPECT_EQ(got.charts[i].last, want.charts[i].last);
        EXPECT_EQ(got.charts[i].count, want.charts[i].count);
        EXPECT_EQ(got.charts[i].name, want.charts[i].name);
    }
}

TEST_F(CorpusSourceCount, InChunksTheRecordIsTheWholeReadsRecord) {
    // A fixed seed makes every generated source, and so every failure, repeat from run to run.
    std::mt19937 random(71);
    int counted = 0;
    int failed = 0;
    for (int round = 0; round < 6; ++round) {
        for (int kind = 0; kind < random_sources::kKinds; ++kind) {
            for (bool damage : {false, true}) {
                const std::string source = random_sources::RandomSource(
                    random, static_cast<random_sources::Kind>(kind), 20 + random() % 80, damage);
                const std::string path = directory_.Write("source", source);
                SCOPED_TRACE(testing::PrintToString(source));
                const SourceCounts whole = Count(path, kWhole);
                (whole.status == SourceStatus::kCounted ? counted : failed) += 1;
                // Odd and prime sizes put the chunk edges at many offsets inside the characters.
                for (uint32_t chunk : {16u, 17u, 19u, 22u, 31u, 64u}) {
                    SCOPED_TRACE(chunk);
                    ExpectSameRecord(Count(path, ChunkSizes{0, chunk}), whole);
                }
            }
        }
    }
    // The sources must hold both kinds, or half of the comparison compares nothing.
    EXPECT_GT(counted, 10);
    EXPECT_GT(failed, 10);
}

// A run read in chunks looks for a break between chunks, and a break there ends the run:
// the corpus must learn of it from the record, as the signal is taken.
TEST_F(CorpusSourceCount, ABreakWhileASourceIsReadInChunksStopsIt) {
    // 200 'a's: once counted, the file gives exactly 200 code points.
    const std::string path = directory_.Write("source", std::string(200, 'a'));
    // The break is pending before the count starts, so the first chunk boundary finds it.
    SetSignal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
    const SourceCounts stopped = Count(path, ChunkSizes{0, 16});
    // Read after the count, to show the count took the signal instead of leaving it pending.
    const bool leftPending = CheckSignal(SIGBREAKF_CTRL_C) != 0;
    EXPECT_EQ(stopped.status, SourceStatus::kFailed);
    EXPECT_EQ(stopped.failure, Failure::kStopped);
    EXPECT_EQ(stopped.error, 10);  // what the run on the file alone ends with
    EXPECT_FALSE(leftPending);
    EXPECT_EQ(FailureText(stopped), "Stopped while read: ***Break");

    // No break is pending now. The same file is counted whole, which shows the first failure came
    // from the signal alone.
    const SourceCounts after = Count(path, ChunkSizes{0, 16});
    EXPECT_EQ(after.status, SourceStatus::kCounted);
    EXPECT_EQ(after.codePoints, 200u);
}

}  // namespace
