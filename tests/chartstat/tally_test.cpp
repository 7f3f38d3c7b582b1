// ChartStat's count in chunks against the count character by character that it
// replaced: the same table, total and outcome wherever damage, a zero byte, a split
// character or a change of chart meets the edges of a chunk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/chartstat/tally_by_character.h"
#include "tests/reference/utf8_bytes.h"
#include "tests/reference/utf8_encode.h"
#include "tests/support/capture_output.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/count_charts.h"
#include "tools/pipeline/program/open_ovix.h"

namespace {

class ChunkedTally : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenOvix(4, &handle_)); }
    void TearDown() override { CloseOvix(&handle_); }

    // Both counts of `text`, laid out as the programs lay out a text: zero bytes in front
    // and behind, which the decoders may read.
    // `complete`: whether the text must count to its end, where a case depends on it.
    void ExpectSameCount(const std::string& text, std::optional<bool> complete = {}) {
        std::vector<char> buffer(8 + text.size() + 8, 0);
        std::memcpy(buffer.data() + 8, text.data(), text.size());
        const char* start = buffer.data() + 8;
        const uint32_t length = static_cast<uint32_t>(text.size());
        std::vector<ChartCount> chunked(kChartCount), single(kChartCount);
        const ChartTally got = TallyCharts(handle_.ovix, chunked.data(), start, length);
        const ChartTally want = TallyByCharacter(handle_.ovix, single.data(), start, length);
        if (complete) {
            ASSERT_EQ(want.complete, *complete) << "the case does not test what it says";
        }
        ASSERT_EQ(got.complete, want.complete);
        // After an error nothing of the count is shown.
        if (!want.complete) return;
        ASSERT_EQ(got.total, want.total);
        for (uint32_t chart = 0; chart < kChartCount; ++chart) {
            const ChartCount& a = chunked[chart];
            const ChartCount& b = single[chart];
            ASSERT_EQ(a.count, b.count) << "chart " << chart;
            ASSERT_EQ(a.first, b.first) << "chart " << chart;
            ASSERT_EQ(a.last, b.last) << "chart " << chart;
            ASSERT_STREQ(a.name, b.name) << "chart " << chart;
        }
    }

    OvixHandle handle_{};
};

// Characters of one to four bytes from charts that alternate, so that a chunk's edge
// falls on every byte of each kind of character and between charts.
std::string MixedText(std::size_t shift, std::size_t size) {
    static const char* const pieces[] = {"a",
                                         "\xC3\xA9",
                                         "\xD0\xB1",
                                         " ",
                                         "\xE2\x82\xAC",
                                         "\xF0\x9F\x98\x80",
                                         "\xE6\x97\xA5",
                                         "z",
                                         "\xF3\xA0\x80\x81",
                                         "\xE0\xA1\xB0"};
    std::string text(shift, 'x');
    for (std::size_t n = 0; text.size() < size; ++n) text += pieces[n % std::size(pieces)];
    return text;
}

TEST_F(ChunkedTally, WholeTextOfEveryLengthNearTheChunkSize) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
        const std::string text = MixedText(shift, 2 * kChunkBytes + 16);
        for (std::size_t length :
             {std::size_t{1}, std::size_t{5}, std::size_t{kChunkBytes} - 5,
              std::size_t{kChunkBytes} + 5, 2 * std::size_t{kChunkBytes} + 9}) {
            for (std::size_t cut = length - (length > 4 ? 4 : 0); cut <= length; ++cut) {
                SCOPED_TRACE(testing::Message() << "shift " << shift << ", length " << cut);
                ExpectSameCount(text.substr(0, cut));
            }
        }
    }
}

// Every byte near a chunk's edge replaced by damage: a stray trail byte (which the single
// decoder steps over after a character of several bytes), a byte that is no lead, a lead
// whose character breaks off, a zero byte that ends the text.
TEST_F(ChunkedTally, DamageAtAndAroundTheChunkEdges) {
    const char damage[] = {'\x80', '\xBF', '\xFF', '\xF8', '\xC3', '\xE2', '\xF0', '\0'};
    for (std::size_t shift = 0; shift < 4; ++shift) {
        const std::string text = MixedText(shift, 3 * kChunkBytes);
        for (std::size_t edge : {std::size_t{kChunkBytes}, 2 * std::size_t{kChunkBytes}}) {
            for (std::size_t at = edge - 8; at <= edge + 8; ++at) {
                for (char byte : damage) {
                    SCOPED_TRACE(testing::Message() << "shift " << shift << ", byte 0x" << std::hex
                                                    << (static_cast<unsigned>(byte) & 0xFF)
                                                    << std::dec << " at " << at);
                    std::string damaged = text;
                    damaged[at] = byte;
                    ExpectSameCount(damaged);
                }
            }
        }
    }
}

// A run in one chart, made of its first and last code points, of every length around
// the blocks in which runs are sought, ended by the code points just outside the chart
// on either side and by another chart's first and last ones.
TEST_F(ChunkedTally, RunsEndExactlyAtTheirChartsEdges) {
    const struct {
        uint32_t first, last;
    } charts[] = {{0x0000, 0x007F}, {0x0400, 0x04FF}, {0x100000, 0x10FFFF}};
    for (const auto& chart : charts) {
        std::vector<uint32_t> enders = {chart.last + 1, 0x3000, 0x7F, 0x10FFFF};
        if (chart.first > 0) enders.push_back(chart.first - 1);
        for (uint32_t length = 1; length <= 40; ++length) {
            for (uint32_t ender : enders) {
                SCOPED_TRACE(testing::Message()
                             << std::hex << "chart from 0x" << chart.first << ", ender 0x" << ender
                             << std::dec << ", run of " << length);
                std::string text;
                // The first chart's first code point is the zero that ends the text.
                const uint32_t low = chart.first == 0 ? 1 : chart.first;
                for (uint32_t n = 0; n < length; ++n) {
                    text += reference::UTF8(n % 2 ? chart.last : low);
                }
                text += reference::UTF8(ender) + reference::UTF8(low);
                ExpectSameCount(text, true);
            }
        }
    }
}

// Damage that the single decoder passes by leaves a chunk to it; the count must go on in
// chunks afterwards and still agree, also when more damage follows later on.
TEST_F(ChunkedTally, CountingGoesOnAfterDamageThatIsSteppedOver) {
    std::string text = MixedText(0, 4 * kChunkBytes);
    // A stray trail byte right after a character of two bytes, whose lead lies near
    // enough for the single decoder to find it, and before one of two bytes, which still
    // ends within the 4 bytes that decoder may read.
    for (std::size_t at :
         {std::size_t{3}, std::size_t{kChunkBytes} + 1000, 3 * std::size_t{kChunkBytes} - 2}) {
        const std::size_t lead = text.find("\xC3\xA9\xD0\xB1", at);
        ASSERT_NE(lead, std::string::npos);
        text.insert(lead + 2, 1, '\x80');
    }
    ExpectSameCount(text, true);
    ExpectSameCount(text + "\xFF", false);
    ExpectSameCount(text.substr(0, 2 * kChunkBytes) + '\0' + text.substr(2 * kChunkBytes), true);
}

// An overlong form of zero (C0 80) holds no zero byte, but decodes to 0: the count ends
// there as at a zero byte, also when a chunk edge lies near it. The first case is what
// the pipeline fuzzer found.
TEST_F(ChunkedTally, AnOverlongZeroEndsTheText) {
    ExpectSameCount(std::string("\xC0\x80\xC0\xB2\x7E"), true);
    const std::string text = MixedText(0, 2 * kChunkBytes);
    for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{kChunkBytes} - 1,
                           std::size_t{kChunkBytes}, std::size_t{kChunkBytes} + 2}) {
        std::size_t start = at;
        while (start < text.size() && reference::IsUTF8Trail(text[start])) ++start;
        ExpectSameCount(text.substr(0, start) + "\xC0\x80" + text.substr(start), true);
    }
    std::vector<ChartCount> table(kChartCount);
    std::string counted =
        "ab\xC0\x80"
        "cd";
    EXPECT_EQ(TallyCharts(handle_.ovix, table.data(), counted.c_str(), 6).total, 2u);
}

// What the report prints, caught from standard output.
std::string CaptureReport(struct OvixIFace* ovix, const ChartCount* table, const ChartTally& tally,
                          bool* reported) {
    return CaptureOutput([&] { *reported = ReportCharts(ovix, table, tally); });
}

// Counts beyond 32 bits, as a text of many gigabytes gives them: printed whole, with shares
// that neither wrap nor overflow.
TEST_F(ChunkedTally, CountsBeyond32BitsArePrintedWhole) {
    std::vector<ChartCount> table(kChartCount);
    const auto enter = [&](uint32_t chart, uint64_t count, const char* name) {
        table[chart].count = count;
        std::snprintf(table[chart].name, kChartNameSize, "%s", name);
    };
    // 3 * 2^32 and 2^32 + 1 of 2^34 + 2: shares just below and just above a quarter.
    enter(0, 12884901888u, "Basic Latin");
    enter(1, 4294967297u, "Latin-1 Supplement");
    enter(2, 1, "Latin Extended-A");
    const ChartTally tally{true, 12884901888u + 4294967297u + 1, false};
    bool reported = false;
    const std::string report = CaptureReport(handle_.ovix, table.data(), tally, &reported);
    EXPECT_TRUE(reported);
    EXPECT_EQ(report,
              " 12884901888 code points ( 74.99%) in \"Basic Latin\" code chart.\n"
              " 4294967297 code points ( 25.00%) in \"Latin-1 Supplement\" code chart.\n"
              "     1 code points (  0.00%) in \"Latin Extended-A\" code chart.\n");
}

// Pieces counted one after another add up to the count of the whole text, also past the
// point where a zero byte or damage ends it.
TEST_F(ChunkedTally, PiecesAddUpToTheWholeCount) {
    const std::string text = MixedText(3, 3 * kChunkBytes);
    std::vector<char> buffer(8 + text.size() + 8, 0);
    std::memcpy(buffer.data() + 8, text.data(), text.size());
    const char* start = buffer.data() + 8;
    std::vector<ChartCount> whole(kChartCount), pieces(kChartCount);
    const ChartTally want =
        TallyCharts(handle_.ovix, whole.data(), start, static_cast<uint32_t>(text.size()));
    ChartTally got{true, 0, false};
    // Cut before a lead byte or ASCII, as the programs cut.
    std::size_t from = 0;
    for (std::size_t cut = 1000; from < text.size(); cut += 1000) {
        while (cut < text.size() && reference::IsUTF8Trail(text[cut])) ++cut;
        const std::size_t to = cut < text.size() ? cut : text.size();
        TallyMore(handle_.ovix, pieces.data(), start + from, static_cast<uint32_t>(to - from), &got);
        from = to;
    }
    ASSERT_EQ(got.complete, want.complete);
    ASSERT_EQ(got.total, want.total);
    for (uint32_t chart = 0; chart < kChartCount; ++chart) {
        ASSERT_EQ(pieces[chart].count, whole[chart].count) << "chart " << chart;
    }
    // Once ended, a count takes nothing more.
    ChartTally ended{true, 7, true};
    TallyMore(handle_.ovix, pieces.data(), start, 100, &ended);
    EXPECT_EQ(ended.total, 7u);
}

}  // namespace
