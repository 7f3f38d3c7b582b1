/*
 * Reads the two database files into records, stopping at the first bad line with its file and line
 * number. UnicodeData.txt becomes a record for every code point, and First/Last range pairs are
 * expanded over the code points between them. Blocks.txt becomes an ordered list of named,
 * non-overlapping blocks, and its first line gives the release version.
 */
#include "tools/tablegen/chars/ucd_reader.h"

#include "library/chars/category_names.h"
#include "library/codec/utf8_bytes.h"
#include "tools/tablegen/support/data_lines.h"

using ovix::utf8::kLastCodePoint;

namespace {

// The category number is the name's position in categoryNames; -1 marks a name that is not there.
int CategoryNumber(std::string_view name) {
    for (std::size_t n = 0; n < categoryNames.size(); ++n) {
        if (categoryNames[n] == name) return static_cast<int>(n);
    }
    return -1;
}

}  // namespace

std::vector<CharData> ReadUnicodeData(const std::string& path) {
    std::vector<CharData> chars(kLastCodePoint + 1);
    // Code points the file never lists stay Cn and map to themselves.
    for (uint32_t cp = 0; cp <= kLastCodePoint; ++cp) chars[cp] = {Cn, cp, cp, cp};

    const std::vector<std::string> lines = ReadLines(path);
    // Starting below zero lets code point 0 pass the strictly increasing check.
    int64_t previous = -1;
    bool inRange = false;
    uint32_t rangeFirst = 0;
    uint32_t rangeCategory = 0;
    std::string rangeName;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string at = At(path, n + 1);
        const std::vector<std::string_view> fields = Split(lines[n], ';');
        // Each line must have exactly 15 fields, which keeps the mapping fields 12 to 14 in range.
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
        // Each mapping starts as the code point itself, so an empty field leaves it mapping to
        // itself.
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
        // Range lines must carry no case mappings, since every code point in the range is filled
        // with identity mappings.
        if ((first || last) && (data.upper != cp || data.lower != cp || data.title != cp)) {
            Fail(at + "a range line carries a case mapping");
        }
        if (inRange) {
            // ", Last>" is 7 characters and ", First>" is 8, so for example "<X, First>" and "<X,
            // Last>" both reduce to "<X". A Last line must match its First line this way.
            if (!last || name.substr(0, name.size() - 7) != rangeName) {
                Fail(at + "expected the Last line of the range " + rangeName + ">");
            }
            if (data.category != rangeCategory) {
                Fail(at + "the range " + rangeName + "> changes its category");
            }
            // Fills the range inclusive of both ends, overwriting the defaults with the range's
            // category.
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
            // A line outside any range stores its own record; a First line stores nothing until
            // its Last line comes.
            chars[cp] = data;
        }
    }
    if (inRange) Fail(path + ": the file ends inside the range " + rangeName + ">");
    return chars;
}

// Each non-comment line must read "first..last; name". Blocks must come in strictly increasing
// order without overlap, which the chart builder relies on to place gaps.
std::vector<Chart> ReadBlocks(const std::string& path, const ReleaseCounts* pinned) {
    std::vector<Chart> blocks;
    const std::vector<std::string> lines = ReadLines(path);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string at = At(path, n + 1);
        std::string_view line = lines[n];
        // Everything from '#' onward is dropped, so lines that hold only a comment or are blank
        // are skipped.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const std::size_t dots = line.find("..");
        const std::size_t semicolon = line.find(';');
        Chart block;
        // The checks run in order, so the substrings are taken only once both separators have been
        // found with ".." before ';'.
        if (dots == std::string_view::npos || semicolon == std::string_view::npos ||
            semicolon < dots || !ParseCodePoint(line.substr(0, dots), block.first) ||
            !ParseCodePoint(line.substr(dots + 2, semicolon - dots - 2), block.last)) {
            Fail(at + "expected \"first..last; name\"");
        }
        block.name = std::string(Trim(line.substr(semicolon + 1)));
        if (block.name.empty()) Fail(at + "the block has no name");
        // Names are limited to printable ASCII before they are written into generated string
        // literals.
        for (char c : block.name) {
            if (c < 0x20 || c > 0x7E) Fail(at + "a block name must be printable ASCII");
        }
        if (block.last < block.first) Fail(at + "the block ends before it begins");
        if (!blocks.empty() && block.first <= blocks.back().last) {
            Fail(at + "the block does not follow the block before it");
        }
        blocks.push_back(block);
    }
    RequirePinnedCount(path, "Blocks.txt", blocks.size(), "blocks", pinned, &ReleaseCounts::blocks);
    return blocks;
}

std::string ReadUnicodeVersion(const std::string& path) {
    const std::string first = ReadLines(path).front();
    const std::string_view prefix = "# Blocks-", suffix = ".txt";
    std::string_view line = Trim(first);
    // The line must have something between the prefix and the suffix. For example, "#
    // Blocks-10.0.0.txt" yields "10.0.0".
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
