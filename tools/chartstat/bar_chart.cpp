// Bars of block characters, or of '#' where the terminal may not show them.
#include "tools/chartstat/bar_chart.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/chartstat/corpus_totals.h"

namespace {

// Used only when neither COLUMNS nor the terminal supplies a width.
constexpr uint32_t kDefaultWidth = 80;
// A bar never gets fewer columns than this, even if the line then runs past the width.
constexpr uint32_t kNarrowestBar = 10;

// A full column, then one to seven eighths of one.
const char kFullBlock[] = "\xE2\x96\x88";
// Indexed by the eighths left over after the full columns; AppendBar never reaches index 0.
const char* const kEighths[] = {"",
                                "\xE2\x96\x8F",
                                "\xE2\x96\x8E",
                                "\xE2\x96\x8D",
                                "\xE2\x96\x8C",
                                "\xE2\x96\x8B",
                                "\xE2\x96\x8A",
                                "\xE2\x96\x89"};

// 0 means no usable width: unset, empty, trailing non-digits, zero, or 100000 and up. "120" gives
// 120, and "120x" gives 0.
uint32_t WidthFromEnvironment() {
    const char* columns = std::getenv("COLUMNS");
    if (columns == nullptr || *columns == 0) return 0;
    char* end = nullptr;
    const unsigned long width = std::strtoul(columns, &end, 10);
    return *end == 0 && width > 0 && width < 100000 ? static_cast<uint32_t>(width) : 0;
}

// Only the first of the three that is set and non-empty decides: LC_ALL=C with LANG=en_US.UTF-8
// gives false.
bool LocaleIsUTF8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == 0) continue;
        return strcasestr(value, "UTF-8") != nullptr || strcasestr(value, "UTF8") != nullptr;
    }
    return false;
}

std::string Digits(uint64_t value) {
    return std::to_string(value);
}

void Pad(std::string& out, size_t columns) {
    out.append(columns, ' ');
}

// The bar of `eighths` eighths of a column, padded to `columns` columns.
void AppendBar(std::string& out, uint64_t eighths, uint32_t columns, bool blocks) {
    // 21 eighths give two full columns and the five-eighths block, then columns minus 3 blanks.
    // Without blocks the partial column is ':'. BarLines keeps eighths at most columns times 8, so
    // the padding never goes below zero.
    const uint64_t full = eighths / 8;
    const uint64_t part = eighths % 8;
    for (uint64_t i = 0; i < full; ++i) out += blocks ? kFullBlock : "#";
    if (part != 0) out += blocks ? kEighths[part] : ":";
    Pad(out, columns - full - (part != 0 ? 1 : 0));
}

}  // namespace

BarStyle StyleFor(int descriptor) {
    uint32_t width = WidthFromEnvironment();
    const bool terminal = isatty(descriptor) != 0;
    // COLUMNS wins even over a terminal's own size. The window size is asked for only when COLUMNS
    // gives none and the descriptor is a terminal.
    if (width == 0 && terminal) {
        struct winsize size {};
        if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) width = size.ws_col;
    }
    // Block characters appear only on a terminal under a UTF-8 locale; pipes and files get '#'.
    return BarStyle{width != 0 ? width : kDefaultWidth, terminal && LocaleIsUTF8()};
}

std::string BarLines(const std::vector<ChartTotal>& charts, uint64_t total, const BarStyle& style) {
    size_t nameWidth = 0;
    size_t countWidth = 0;
    uint64_t largest = 0;
    for (const ChartTotal& chart : charts) {
        nameWidth = std::max(nameWidth, chart.name.size());
        countWidth = std::max(countWidth, Digits(chart.count).size());
        largest = std::max(largest, chart.count);
    }
    // name, blank, bar, blank, count, " (100.00%)"
    const size_t fixed = nameWidth + 1 + 1 + countWidth + 10;
    // With names of 8 and counts of 5 digits, fixed is 25, so a width of 80 leaves 55 columns
    // while a width of 30 falls back to 10.
    const uint32_t columns =
        style.width > fixed + kNarrowestBar ? static_cast<uint32_t>(style.width - fixed)
                                            : kNarrowestBar;
    std::string out;
    for (const ChartTotal& chart : charts) {
        out += chart.name;
        Pad(out, nameWidth - chart.name.size() + 1);
        // Scaled to the largest; a chart that holds anything shows at least an eighth.
        using Wide = unsigned __int128;
        // The 128-bit product keeps count times columns times 8 from overflowing. Count 3 of
        // largest 10 in 55 columns gives 132 eighths, that is 16 full columns and a half.
        uint64_t eighths = static_cast<uint64_t>(Wide{chart.count} * columns * 8 / largest);
        // Count 1 against a largest of 1000000 in 55 columns gives 440 / 1000000 = 0, raised here
        // to 1.
        if (eighths == 0 && chart.count != 0) eighths = 1;
        AppendBar(out, eighths, columns, style.blocks);
        out += ' ';
        const std::string count = Digits(chart.count);
        Pad(out, countWidth - count.size());
        out += count;
        const uint64_t share = ShareHundredths(chart.count, total);
        // share counts hundredths and is printed as whole and fraction: 1234 prints as " (
        // 12.34%)", ten characters like the fixed allowance.
        char tail[32];
        std::snprintf(tail, sizeof tail, " (%3" PRIu64 ".%02" PRIu64 "%%)\n", share / 100,
                      share % 100);
        out += tail;
    }
    return out;
}

std::string BarReport(const std::vector<SourceCounts>& sources, const CorpusTotal& total,
                      const ReportChoices& choices, const BarStyle& style) {
    std::string out;
    for (const SourceCounts& source : sources) {
        // A source is skipped when ShowsSource rules it out or AppendSourceHeading returns false.
        // Its shares are taken of its own code points.
        if (!ShowsSource(source, choices) || !AppendSourceHeading(out, source)) continue;
        out += BarLines(OrderedCharts(source.charts, choices), source.codePoints, style);
    }
    // The blank line separates the sources from the total only when at least one source was shown.
    if (!out.empty()) out += "\n";
    out += "Total: " + Digits(total.codePoints) + " code points in " + Digits(total.counted) +
           " of " + Digits(total.sources) + " files\n";
    out += BarLines(OrderedCharts(total.charts, choices), total.codePoints, style);
    return out;
}
