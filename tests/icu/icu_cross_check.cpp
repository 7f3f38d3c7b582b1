// Compares what the library answers for every code point with what ICU answers: the
// general category (u_charType), the simple case mappings (u_toupper, u_tolower,
// u_totitle) and the block with its name and range (ublock_getCode).
//
// Both answer from the Unicode Character Database, so where both hold the same release
// every answer must agree. Where the releases differ, answers differ for reasons that
// no rule can tell from a fault (new characters, and old ones whose category or case
// changed), so the check says which releases it found and compares nothing.
//
// Block names: ICU gives the long property value alias of the block, which spells the
// name of Blocks.txt with underscores for blanks and hyphens ("Latin_1_Supplement" for
// "Latin-1 Supplement", "Greek_And_Coptic" for "Greek and Coptic"); the standard's
// loose matching of block names ignores case, blanks, underscores and hyphens, and so
// does the comparison here. A code point in no block is UBLOCK_NO_BLOCK ("No_Block") to
// ICU and lies in a chart named " ----- " here. Ranges are compared by where they
// change: a new chart must begin exactly where ICU's block changes.
//
// Exit status 0 when the releases are the same and nothing differs, or when they are
// different and nothing was compared; 1 when something differs.
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "library/chars/category_names.h"
#include "library/frame/ovix.h"

namespace {

constexpr UChar32 kCodeSpaceEnd = 0x110000;
constexpr int kShownPerKind = 10;

std::string ReleaseOf(const UVersionInfo version) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
           std::to_string(version[2]);
}

// The standard's loose matching of block names: case, blanks, underscores and hyphens
// do not count.
std::string Loose(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-') continue;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

std::string_view OurCategory(UChar32 cp) {
    for (std::size_t c = 0; c < categoryNames.size(); ++c) {
        if (IsOfCategory(cp, 1u << c)) return categoryNames[c];
    }
    return "none";
}

struct Tally {
    const char* kind;
    long differences = 0;

    void Report(UChar32 cp, const std::string& ours, const std::string& icu) {
        if (++differences <= kShownPerKind) {
            std::printf("  %s of U+%04X: ovix %s, ICU %s\n", kind, static_cast<unsigned>(cp),
                        ours.c_str(), icu.c_str());
        }
    }
};

std::string Hex(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

int main() {
    UVersionInfo icuUnicode;
    u_getUnicodeVersion(icuUnicode);
    const std::string icuRelease = ReleaseOf(icuUnicode);
    const std::string ourRelease = OvixVersion()->unicode;
    std::printf("ICU %s holds Unicode %s; the library's tables hold Unicode %s.\n", U_ICU_VERSION,
                icuRelease.c_str(), ourRelease.c_str());
    if (icuRelease != ourRelease) {
        std::printf("Different releases: not compared.\n");
        return 0;
    }

    Tally category{"category"}, upper{"uppercase"}, lower{"lowercase"}, title{"titlecase"},
        block{"block"}, range{"block start"};
    int32_t previousChart = -1;
    UBlockCode previousBlock = UBLOCK_INVALID_CODE;
    for (UChar32 cp = 0; cp < kCodeSpaceEnd; ++cp) {
        const std::string_view ourCategory = OurCategory(cp);
        const char* icuCategory =
            u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, u_charType(cp), U_SHORT_PROPERTY_NAME);
        if (icuCategory == nullptr || ourCategory != icuCategory) {
            category.Report(cp, std::string(ourCategory), icuCategory ? icuCategory : "(none)");
        }
        const struct {
            Tally& tally;
            int32_t ours, icu;
        } mappings[] = {{upper, CharToUpper(cp), u_toupper(cp)},
                        {lower, CharToLower(cp), u_tolower(cp)},
                        {title, CharToTitle(cp), u_totitle(cp)}};
        for (const auto& m : mappings) {
            if (m.ours != m.icu) m.tally.Report(cp, Hex(m.ours), Hex(m.icu));
        }

        char name[OVIX_CODE_CHART_NAME_SIZE];
        uint32_t first = 0;
        const int32_t chart = GetCodeChart(cp, &first, nullptr, name, sizeof name);
        const UBlockCode icuBlock = ublock_getCode(cp);
        const char* icuName = u_getPropertyValueName(UCHAR_BLOCK, icuBlock, U_LONG_PROPERTY_NAME);
        const bool same = icuBlock == UBLOCK_NO_BLOCK
                              ? std::strcmp(name, " ----- ") == 0
                              : icuName != nullptr && Loose(name) == Loose(icuName);
        if (!same) {
            std::string quoted(1, '"');
            quoted.append(name).push_back('"');
            block.Report(cp, quoted, icuName != nullptr ? icuName : "(no name)");
        }
        const bool ourStart = chart != previousChart;
        const bool icuStart = icuBlock != previousBlock;
        if (ourStart != icuStart || (ourStart && first != static_cast<uint32_t>(cp))) {
            range.Report(cp, ourStart ? "a chart begins" : "no chart begins",
                         icuStart ? "a block begins" : "no block begins");
        }
        previousChart = chart;
        previousBlock = icuBlock;
    }

    long total = 0;
    for (const Tally* t : {&category, &upper, &lower, &title, &block, &range}) {
        if (t->differences > kShownPerKind) {
            std::printf("  ... %ld %s differences in all\n", t->differences, t->kind);
        }
        total += t->differences;
    }
    std::printf(
        "%ld differences over %ld code points (category, upper, lower and title case, "
        "block name and start).\n",
        total, static_cast<long>(kCodeSpaceEnd));
    return total == 0 ? 0 : 1;
}
