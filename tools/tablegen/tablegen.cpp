// tablegen: the property table and the code chart table of ovix.library, built from
// a release of the Unicode Character Database (10.0.0 unless the build names another).
//
//   tablegen UnicodeData.txt Blocks.txt output-directory
//
// Writes property_tables.cpp, code_chart_tables.cpp and table_sizes.h into the output
// directory. The version of the data, read from the first line of Blocks.txt
// ("# Blocks-10.0.0.txt"), goes into the tables, and the library reports it at run
// time. The tables take the sizes the release gives them, within what their layout can
// number; for 10.0.0, the release the library is built from by default, they must come
// out exactly as that release gives them, so a damaged or hand-edited copy is caught.
// Data that fails either stops the run with a message, and nothing is written. The
// files are written under temporary names and renamed only when all are complete, so a
// write that fails changes no file; should a rename fail, the files already renamed are
// removed again rather than left beside older ones.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "library/chars/case_word.h"
#include "library/chars/category_names.h"
#include "library/chars/table_layout.h"
#include "library/codec/utf8_bytes.h"

namespace {

using ovix::utf8::kLastCodePoint;

// What Unicode 10.0.0 gives, the release kept in the tree: any other count means the
// files are not what they claim to be.
struct ReleaseCounts {
    std::string_view version;
    std::size_t blocks;
    std::size_t gaps;
    std::size_t words;
    std::size_t pages;
    std::size_t chartPages;
};
constexpr ReleaseCounts unicode10 = {"10.0.0", 280, 47, 198, 136, 171};

// The counts the data must give, or null when its release is not pinned.
const ReleaseCounts* PinnedCounts(std::string_view version) {
    return version == unicode10.version ? &unicode10 : nullptr;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "tablegen: %s\n", message.c_str());
    std::exit(1);
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

std::string At(const std::string& path, std::size_t lineNumber) {
    return path + ":" + std::to_string(lineNumber) + ": ";
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path + ": " + std::strerror(errno));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (in.bad()) Fail("cannot read " + path);
    if (lines.empty()) Fail(path + " is empty");
    return lines;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t end = text.find(separator);
        fields.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return fields;
        text.remove_prefix(end + 1);
    }
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool ParseCodePoint(std::string_view text, uint32_t& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            return false;
        }
        value = value * 16 + digit;
    }
    return value <= kLastCodePoint;
}

int CategoryNumber(std::string_view name) {
    for (std::size_t n = 0; n < categoryNames.size(); ++n) {
        if (categoryNames[n] == name) return static_cast<int>(n);
    }
    return -1;
}

// What UnicodeData.txt says of one code point; a code point it does not list is Cn and
// maps to itself.
struct CharData {
    uint32_t category;
    uint32_t upper;
    uint32_t lower;
    uint32_t title;
};

std::vector<CharData> ReadUnicodeData(const std::string& path) {
    std::vector<CharData> chars(kLastCodePoint + 1);
    for (uint32_t cp = 0; cp <= kLastCodePoint; ++cp) chars[cp] = {Cn, cp, cp, cp};

    const std::vector<std::string> lines = ReadLines(path);
    int64_t previous = -1;
    bool inRange = false;
    uint32_t rangeFirst = 0;
    uint32_t rangeCategory = 0;
    std::string rangeName;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string at = At(path, n + 1);
        const std::vector<std::string_view> fields = Split(lines[n], ';');
        if (fields.size() != 15) {
            Fail(at + "expected 15 fields separated by ';', found " +
                 std::to_string(fields.size()));
        }
        uint32_t cp;
        if (!ParseCodePoint(fields[0], cp)) {
            Fail(at + "\"" + std::string(fields[0]) + "\" is not a code point");
        }
        if (cp <= previous) Fail(at + Hex(cp) + " does not follow the code point before it");
        previous = cp;
        const int category = CategoryNumber(fields[2]);
        if (category < 0) {
            Fail(at + "unknown general category \"" + std::string(fields[2]) + "\"");
        }
        CharData data{static_cast<uint32_t>(category), cp, cp, cp};
        const struct {
            std::size_t field;
            uint32_t* mapping;
            const char* what;
        } mappings[] = {{12, &data.upper, "uppercase"},
                        {13, &data.lower, "lowercase"},
                        {14, &data.title, "titlecase"}};
        for (const auto& m : mappings) {
            if (!fields[m.field].empty() && !ParseCodePoint(fields[m.field], *m.mapping)) {
                Fail(at + "bad simple " + m.what + " mapping \"" + std::string(fields[m.field]) +
                     "\"");
            }
        }

        // Ranges (ideographs, syllables, surrogates, private use) come as a First line
        // and a Last line; everything between takes their category.
        const std::string_view name = fields[1];
        const bool first = name.ends_with(", First>");
        const bool last = name.ends_with(", Last>");
        if ((first || last) && (data.upper != cp || data.lower != cp || data.title != cp)) {
            Fail(at + "a range line carries a case mapping");
        }
        if (inRange) {
            if (!last || name.substr(0, name.size() - 7) != rangeName) {
                Fail(at + "expected the Last line of the range " + rangeName + ">");
            }
            if (data.category != rangeCategory) {
                Fail(at + "the range " + rangeName + "> changes its category");
            }
            for (uint32_t c = rangeFirst; c <= cp; ++c) chars[c] = {rangeCategory, c, c, c};
            inRange = false;
        } else if (last) {
            Fail(at + "a Last line without its First line");
        } else if (first) {
            inRange = true;
            rangeFirst = cp;
            rangeCategory = data.category;
            rangeName = std::string(name.substr(0, name.size() - 8));
        } else {
            chars[cp] = data;
        }
    }
    if (inRange) Fail(path + ": the file ends inside the range " + rangeName + ">");
    return chars;
}

constexpr int32_t minDelta = -65536;
constexpr int32_t maxDelta = 65535;

// The 32-bit property word of one code point; it must give back the mappings it came
// from when read as the library reads it.
uint32_t PropertyWord(uint32_t cp, const CharData& data) {
    const int32_t c = static_cast<int32_t>(cp);
    uint32_t flags = 0;
    int32_t delta = 0;
    if (data.lower != cp) {
        flags |= PROP_HAS_LOWER;
        delta = static_cast<int32_t>(data.lower) - c;
    }
    if (data.upper != cp) {
        const int32_t upperDelta = c - static_cast<int32_t>(data.upper);
        if ((flags & PROP_HAS_LOWER) && upperDelta != delta) {
            Fail("U+" + Hex(cp) + ": its lowercase and uppercase forms lie at different " +
                 "distances, which one delta cannot hold");
        }
        flags |= PROP_HAS_UPPER;
        delta = upperDelta;
    }
    if (data.title != cp && data.title != data.upper) flags |= PROP_TITLE_ADJACENT;
    if (data.title == cp && data.upper != cp && data.lower == cp) flags |= PROP_TITLE_SELF;
    if (delta < minDelta || delta > maxDelta) {
        Fail("U+" + Hex(cp) + ": case distance " + std::to_string(delta) +
             " does not fit the 17-bit delta");
    }
    const uint32_t word =
        data.category | flags | (static_cast<uint32_t>(delta) << PROP_DELTA_SHIFT);

    if (LowerFromWord(c, word) != static_cast<int32_t>(data.lower) ||
        UpperFromWord(c, word) != static_cast<int32_t>(data.upper) ||
        TitleFromWord(c, word) != static_cast<int32_t>(data.title)) {
        Fail("U+" + Hex(cp) + ": the property word cannot express its case mappings (upper " +
             Hex(data.upper) + ", lower " + Hex(data.lower) + ", title " + Hex(data.title) + ")");
    }
    return word;
}

using Page = std::array<uint8_t, propPageSize>;

struct PropertyTables {
    std::vector<uint32_t> words;
    std::vector<Page> pages;
    std::vector<uint8_t> pageIndex;
};

PropertyTables BuildPropertyTables(const std::string& path, const std::vector<CharData>& chars,
                                   const ReleaseCounts* pinned) {
    PropertyTables tables;
    // Numbered by first appearance, after the all-zero word of unassigned code points.
    tables.words.push_back(0);
    std::map<uint32_t, std::size_t> wordNumbers{{0, 0}};
    std::vector<std::size_t> numbers(chars.size());
    for (uint32_t cp = 0; cp <= kLastCodePoint; ++cp) {
        const uint32_t word = PropertyWord(cp, chars[cp]);
        const auto [entry, added] = wordNumbers.emplace(word, tables.words.size());
        if (added) tables.words.push_back(word);
        numbers[cp] = entry->second;
    }
    if (tables.words.size() > propMaxNumbers) {
        Fail(path + ": " + std::to_string(tables.words.size()) +
             " distinct property words, too many for a one-byte word number");
    }
    if (pinned != nullptr && tables.words.size() != pinned->words) {
        Fail(path + ": " + std::to_string(tables.words.size()) +
             " distinct property words where Unicode " + std::string(pinned->version) + " has " +
             std::to_string(pinned->words) + "; is this the UnicodeData.txt of " +
             std::string(pinned->version) + "?");
    }

    std::map<Page, std::size_t> pageNumbers;
    std::vector<std::size_t> pageIndex;
    for (std::size_t start = 0; start < numbers.size(); start += propPageSize) {
        Page page;
        for (std::size_t i = 0; i < propPageSize; ++i) {
            page[i] = static_cast<uint8_t>(numbers[start + i]);
        }
        const auto [entry, added] = pageNumbers.emplace(page, tables.pages.size());
        if (added) tables.pages.push_back(page);
        pageIndex.push_back(entry->second);
    }
    if (tables.pages.size() > propMaxNumbers) {
        Fail(path + ": " + std::to_string(tables.pages.size()) +
             " distinct property pages, too many for a one-byte page number");
    }
    if (pinned != nullptr && tables.pages.size() != pinned->pages) {
        Fail(path + ": " + std::to_string(tables.pages.size()) +
             " distinct property pages where Unicode " + std::string(pinned->version) + " has " +
             std::to_string(pinned->pages) + "; is this the UnicodeData.txt of " +
             std::string(pinned->version) + "?");
    }
    for (std::size_t number : pageIndex) tables.pageIndex.push_back(static_cast<uint8_t>(number));
    return tables;
}

struct Chart {
    uint32_t first;
    uint32_t last;
    std::string name;  // empty for a gap
};

std::vector<Chart> ReadBlocks(const std::string& path, const ReleaseCounts* pinned) {
    std::vector<Chart> blocks;
    const std::vector<std::string> lines = ReadLines(path);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string at = At(path, n + 1);
        std::string_view line = lines[n];
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const std::size_t dots = line.find("..");
        const std::size_t semicolon = line.find(';');
        Chart block;
        if (dots == std::string_view::npos || semicolon == std::string_view::npos ||
            semicolon < dots || !ParseCodePoint(line.substr(0, dots), block.first) ||
            !ParseCodePoint(line.substr(dots + 2, semicolon - dots - 2), block.last)) {
            Fail(at + "expected \"first..last; name\"");
        }
        block.name = std::string(Trim(line.substr(semicolon + 1)));
        if (block.name.empty()) Fail(at + "the block has no name");
        for (char c : block.name) {
            if (c < 0x20 || c > 0x7E) Fail(at + "a block name must be printable ASCII");
        }
        if (block.last < block.first) Fail(at + "the block ends before it begins");
        if (!blocks.empty() && block.first <= blocks.back().last) {
            Fail(at + "the block does not follow the block before it");
        }
        blocks.push_back(block);
    }
    if (pinned != nullptr && blocks.size() != pinned->blocks) {
        Fail(path + ": " + std::to_string(blocks.size()) + " blocks where Unicode " +
             std::string(pinned->version) + " has " + std::to_string(pinned->blocks) +
             "; is this the Blocks.txt of " + std::string(pinned->version) + "?");
    }
    return blocks;
}

// The version of the database, from the file's first line, "# Blocks-VERSION.txt": the
// one place it is written, so the library cannot report another than its tables hold.
std::string ReadUnicodeVersion(const std::string& path) {
    const std::string first = ReadLines(path).front();
    const std::string_view prefix = "# Blocks-", suffix = ".txt";
    std::string_view line = Trim(first);
    const bool framed = line.size() > prefix.size() + suffix.size() &&
                        line.substr(0, prefix.size()) == prefix &&
                        line.substr(line.size() - suffix.size()) == suffix;
    std::string_view version;
    if (framed) version = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    // Numbers separated by dots, as "10.0.0": nothing else goes into the library's answer.
    bool wellFormed = !version.empty() && version.front() != '.' && version.back() != '.' &&
                      version.find("..") == std::string_view::npos;
    for (char c : version) {
        if (c != '.' && (c < '0' || c > '9')) wellFormed = false;
    }
    if (!wellFormed) Fail(At(path, 1) + "expected \"# Blocks-VERSION.txt\"");
    return std::string(version);
}

struct CodeChartTables {
    std::string unicodeVersion;
    std::vector<Chart> charts;
    std::size_t blocks = 0;
    std::size_t gaps = 0;
    std::size_t longestName = 0;
    std::vector<std::array<uint16_t, codeChartPageRuns>> pages;
    std::vector<uint8_t> pageIndex;
};

// Blocks and the stretches between them, so that every code point has a chart.
CodeChartTables BuildCodeChartTables(const std::string& path, const std::vector<Chart>& blocks,
                                     const ReleaseCounts* pinned) {
    CodeChartTables tables;
    tables.blocks = blocks.size();
    std::size_t& gaps = tables.gaps;
    uint32_t next = 0;
    auto addGapTo = [&](uint32_t last) {
        if (next <= last) {
            tables.charts.push_back({next, last, ""});
            ++gaps;
        }
    };
    for (const Chart& block : blocks) {
        if (block.first > 0) addGapTo(block.first - 1);
        tables.charts.push_back(block);
        next = block.last + 1;
    }
    addGapTo(kLastCodePoint);

    if (pinned != nullptr && gaps != pinned->gaps) {
        Fail(path + ": the blocks leave " + std::to_string(gaps) +
             " stretches outside any block where Unicode " + std::string(pinned->version) +
             " leaves " + std::to_string(pinned->gaps));
    }
    if (tables.charts.size() > codeChartMaxCharts) {
        Fail(path + ": " + std::to_string(tables.charts.size()) +
             " code charts, too many for a 16-bit chart number");
    }
    tables.longestName = std::strlen(codeChartGapText);
    for (const Chart& chart : tables.charts) {
        tables.longestName = std::max(tables.longestName, chart.name.size());
    }
    // The lookup answers a whole run of 16 code points with one chart number.
    for (const Chart& chart : tables.charts) {
        if (chart.first % codeChartRunSize != 0) {
            Fail(path + ": the chart " + (chart.name.empty() ? "gap" : "\"" + chart.name + "\"") +
                 " at " + Hex(chart.first) + " does not begin at a multiple of 16");
        }
    }

    // The chart of every run, cut into pages of 256 code points; identical pages are
    // kept once, numbered by first appearance, as the property pages are.
    using ChartPage = std::array<uint16_t, codeChartPageRuns>;
    std::map<ChartPage, std::size_t> pageNumbers;
    std::size_t chart = 0;
    for (uint32_t start = 0; start <= kLastCodePoint; start += codeChartPageSize) {
        ChartPage page;
        for (std::size_t run = 0; run < codeChartPageRuns; ++run) {
            const uint32_t cp = start + static_cast<uint32_t>(run * codeChartRunSize);
            while (tables.charts[chart].last < cp) ++chart;
            page[run] = static_cast<uint16_t>(chart);
        }
        const auto [entry, added] = pageNumbers.emplace(page, tables.pages.size());
        if (added) tables.pages.push_back(page);
        tables.pageIndex.push_back(static_cast<uint8_t>(entry->second));
    }
    if (tables.pages.size() > codeChartMaxPages) {
        Fail(path + ": " + std::to_string(tables.pages.size()) +
             " distinct code chart pages, too many for a one-byte page number");
    }
    if (pinned != nullptr && tables.pages.size() != pinned->chartPages) {
        Fail(path + ": " + std::to_string(tables.pages.size()) +
             " distinct code chart pages where Unicode " + std::string(pinned->version) + " has " +
             std::to_string(pinned->chartPages));
    }
    return tables;
}

void AppendBytes(std::string& out, const uint8_t* bytes, std::size_t count, const char* indent) {
    char text[8];
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 16 == 0) out += indent;
        std::snprintf(text, sizeof text, "0x%02X,", bytes[i]);
        out += text;
        out += (i % 16 == 15 || i + 1 == count) ? "\n" : " ";
    }
}

std::string PropertySource(const PropertyTables& tables, const std::string& unicodeVersion) {
    std::string out = "// Generated by tablegen from UnicodeData.txt (Unicode " + unicodeVersion +
                      "); do not edit.\n"
                      "#include \"library/chars/tables.h\"\n\n"
                      "const uint8_t PropPageIndex[propPageIndexSize] = {\n";
    AppendBytes(out, tables.pageIndex.data(), tables.pageIndex.size(), "    ");
    out += "};\n\nconst uint8_t PropPages[propPageCount][propPageSize] = {\n";
    for (std::size_t p = 0; p < tables.pages.size(); ++p) {
        out += "    {  // page " + std::to_string(p) + "\n";
        AppendBytes(out, tables.pages[p].data(), tables.pages[p].size(), "        ");
        out += "    },\n";
    }
    out += "};\n\nconst uint32_t PropWords[propWordCount] = {\n";
    char text[16];
    for (std::size_t i = 0; i < tables.words.size(); ++i) {
        if (i % 6 == 0) out += "    ";
        std::snprintf(text, sizeof text, "0x%08X,", static_cast<unsigned>(tables.words[i]));
        out += text;
        out += (i % 6 == 5 || i + 1 == tables.words.size()) ? "\n" : " ";
    }
    // The words' upper- and lowercase forms again, one read away for the values of
    // two-byte forms.
    auto appendTwoByteForms = [&](const char* name, int32_t (*form)(int32_t, uint32_t)) {
        out += "};\n\nconst uint32_t ";
        out += name;
        out += "[propTwoByteValues] = {\n";
        for (uint32_t cp = 0; cp < propTwoByteValues; ++cp) {
            const uint32_t word = tables.words[tables.pages[tables.pageIndex[cp >> 8]][cp & 0xFF]];
            const int32_t partner = form(static_cast<int32_t>(cp), word);
            if (cp % 8 == 0) out += "    ";
            std::snprintf(text, sizeof text, "0x%04X,", static_cast<unsigned>(partner));
            out += text;
            out += (cp % 8 == 7 || cp + 1 == propTwoByteValues) ? "\n" : " ";
        }
    };
    appendTwoByteForms("PropTwoByteUpper", UpperFromWord);
    appendTwoByteForms("PropTwoByteLower", LowerFromWord);
    appendTwoByteForms("PropTwoByteTitle", WordStartFromWord);
    // And title case's word starts for those values, a bit each.
    out += "};\n\nconst uint64_t PropTwoByteWordStarts[propTwoByteValues / 64] = {\n";
    for (uint32_t first = 0; first < propTwoByteValues; first += 64) {
        uint64_t bits = 0;
        for (uint32_t cp = first; cp < first + 64; ++cp) {
            const uint32_t word = tables.words[tables.pages[tables.pageIndex[cp >> 8]][cp & 0xFF]];
            if (WordStartsAfter(word)) bits |= uint64_t{1} << (cp - first);
        }
        char bitsText[24];
        if (first % 256 == 0) out += "    ";
        std::snprintf(bitsText, sizeof bitsText, "0x%016llXull,",
                      static_cast<unsigned long long>(bits));
        out += bitsText;
        out += (first % 256 == 192 || first + 64 == propTwoByteValues) ? "\n" : " ";
    }
    out += "};\n";
    return out;
}

std::string CodeChartSource(const CodeChartTables& tables) {
    std::string out = "// Generated by tablegen from Blocks.txt (Unicode " + tables.unicodeVersion +
                      "); do not edit.\n"
                      "#include \"library/chars/tables.h\"\n\n"
                      "const char UnicodeVersion[] = \"" +
                      tables.unicodeVersion + "\";\n\nconst char CodeChartGapName[] = \"";
    out += codeChartGapText;
    out += "\";\n\nconst CodeChartRecord CodeCharts[OVIX_CODE_CHART_COUNT] = {\n";
    char text[32];
    for (std::size_t n = 0; n < tables.charts.size(); ++n) {
        const Chart& chart = tables.charts[n];
        std::snprintf(text, sizeof text, "    {0x%06X, 0x%06X, ",
                      static_cast<unsigned>(chart.first), static_cast<unsigned>(chart.last));
        out += text;
        if (chart.name.empty()) {
            out += "CodeChartGapName";
        } else {
            out += '"';
            for (char c : chart.name) {
                if (c == '"' || c == '\\') out += '\\';
                out += c;
            }
            out += '"';
        }
        out += "},  // " + std::to_string(n) + "\n";
    }
    out += "};\n\nconst uint8_t CodeChartPageIndex[codeChartPageIndexSize] = {\n";
    AppendBytes(out, tables.pageIndex.data(), tables.pageIndex.size(), "    ");
    out += "};\n\nconst uint16_t CodeChartPages[codeChartPageCount][codeChartPageRuns] = {\n";
    for (std::size_t p = 0; p < tables.pages.size(); ++p) {
        out += "    {";
        for (std::size_t run = 0; run < codeChartPageRuns; ++run) {
            out += std::to_string(tables.pages[p][run]);
            if (run + 1 < codeChartPageRuns) out += ", ";
        }
        out += "},  // page " + std::to_string(p) + "\n";
    }
    out += "};\n";
    return out;
}

// The sizes the release gave, for the declarations of the tables and for the build's
// comparison with what it read into the public header.
std::string SizesHeader(const PropertyTables& properties, const CodeChartTables& charts) {
    const auto constant = [](const char* name, std::size_t value) {
        return std::string("inline constexpr std::size_t ") + name + " = " + std::to_string(value) +
               ";\n";
    };
    return "// Generated by tablegen from UnicodeData.txt and Blocks.txt (Unicode " +
           charts.unicodeVersion +
           "); do not edit.\n"
           "#ifndef OVIX_CHARS_TABLE_SIZES_H\n"
           "#define OVIX_CHARS_TABLE_SIZES_H\n\n"
           "#include <cstddef>\n"
           "#include <string_view>\n\n"
           "inline constexpr std::string_view tablesUnicodeVersion = \"" +
           charts.unicodeVersion + "\";\n" + constant("propPageCount", properties.pages.size()) +
           constant("propWordCount", properties.words.size()) +
           constant("codeChartBlockCount", charts.blocks) +
           constant("codeChartGapCount", charts.gaps) +
           constant("codeChartPageCount", charts.pages.size()) +
           constant("codeChartLongestName", charts.longestName) + "\n#endif\n";
}

// The ASCII characters after which title case begins a word, as two 64-bit sets: the
// vector kernels classify a block of ASCII by them without reading a word per byte.
std::string AsciiWordStartsHeader(const PropertyTables& tables,
                                  const std::string& unicodeVersion) {
    uint64_t bits[2] = {0, 0};
    for (uint32_t cp = 0; cp < 0x80; ++cp) {
        const uint32_t word = tables.words[tables.pages[tables.pageIndex[cp >> 8]][cp & 0xFF]];
        if (WordStartsAfter(word)) bits[cp >> 6] |= uint64_t{1} << (cp & 63);
    }
    char text[64];
    std::snprintf(text, sizeof text, "    0x%016llXull,\n    0x%016llXull,\n",
                  static_cast<unsigned long long>(bits[0]),
                  static_cast<unsigned long long>(bits[1]));
    return "// Generated by tablegen from UnicodeData.txt (Unicode " + unicodeVersion +
           "); do not edit.\n"
           "#ifndef OVIX_CHARS_ASCII_WORD_STARTS_H\n"
           "#define OVIX_CHARS_ASCII_WORD_STARTS_H\n\n"
           "#include <cstdint>\n\n"
           "// Bit c of word c / 64: a word begins after ASCII character c.\n"
           "inline constexpr uint64_t asciiWordStarts[2] = {\n" +
           std::string(text) + "};\n\n#endif\n";
}

struct OutputFile {
    std::string path;
    std::string text;
};

// The first `count` temporary files, which this run created.
void RemoveTemporaries(const std::vector<OutputFile>& files, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) std::remove((files[n].path + ".tmp").c_str());
}

// Every file is written under a temporary name first, and only when all are complete do
// they take their own names: a failed run leaves no half-written source, and no new
// source beside an old one that it would not match.
void WriteFiles(const std::vector<OutputFile>& files) {
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string temporary = files[n].path + ".tmp";
        std::FILE* out = std::fopen(temporary.c_str(), "wb");
        if (!out) {
            const std::string reason = std::strerror(errno);
            RemoveTemporaries(files, n);
            Fail("cannot create " + temporary + ": " + reason);
        }
        const std::string& text = files[n].text;
        const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (std::fclose(out) != 0 || !written) {
            RemoveTemporaries(files, n + 1);
            Fail("cannot write " + temporary);
        }
    }
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string temporary = files[n].path + ".tmp";
        if (std::rename(temporary.c_str(), files[n].path.c_str()) != 0) {
            const std::string reason = std::strerror(errno);
            // The sources renamed so far would stand beside older ones: take them back.
            for (std::size_t done = 0; done < n; ++done) std::remove(files[done].path.c_str());
            for (std::size_t left = n; left < files.size(); ++left) {
                std::remove((files[left].path + ".tmp").c_str());
            }
            Fail("cannot rename " + temporary + " to " + files[n].path + ": " + reason);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tablegen UnicodeData.txt Blocks.txt output-directory\n");
        return 2;
    }
    const std::string unicodeData = argv[1];
    const std::string blocks = argv[2];
    const std::string outputDirectory = argv[3];

    const std::string unicodeVersion = ReadUnicodeVersion(blocks);
    const ReleaseCounts* pinned = PinnedCounts(unicodeVersion);
    CodeChartTables charts = BuildCodeChartTables(blocks, ReadBlocks(blocks, pinned), pinned);
    charts.unicodeVersion = unicodeVersion;
    const PropertyTables properties =
        BuildPropertyTables(unicodeData, ReadUnicodeData(unicodeData), pinned);

    WriteFiles(
        {{outputDirectory + "/property_tables.cpp", PropertySource(properties, unicodeVersion)},
         {outputDirectory + "/code_chart_tables.cpp", CodeChartSource(charts)},
         {outputDirectory + "/table_sizes.h", SizesHeader(properties, charts)},
         {outputDirectory + "/ascii_word_starts.h",
          AsciiWordStartsHeader(properties, unicodeVersion)}});
    return 0;
}
