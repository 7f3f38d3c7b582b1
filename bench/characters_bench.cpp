// Lookups of single code points: category tests, case mappings and GetCodeChart,
// against ICU, utf8proc and flat tables indexed by code point (the plain way to answer
// from a table). Rates are lookups per second, over random assigned code points and
// over ASCII.
#include <unicode/uchar.h>

#include "bench/support/check.h"
#include "bench/support/register.h"
#include "library/frame/ovix.h"
#ifdef OVIX_BENCH_UTF8PROC
#include <utf8proc.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr CodePoint kCodeSpaceEnd = 0x110000;
constexpr size_t kSampleSize = size_t{1} << 16;

struct Sample {
    std::string name;
    std::vector<CodePoint> points;
};

std::vector<Sample> MakeSamples() {
    std::vector<CodePoint> assigned;
    for (CodePoint cp = 0; cp < kCodeSpaceEnd; ++cp) {
        if (!IsOfCategory(cp, 1u)) {  // bit 0: Cn, unassigned
            assigned.push_back(cp);
        }
    }
    std::mt19937 random(20180420);
    std::uniform_int_distribution<size_t> pick(0, assigned.size() - 1);
    Sample mixed{"random", {}};
    Sample ascii{"ASCII", {}};
    for (size_t i = 0; i < kSampleSize; ++i) {
        mixed.points.push_back(assigned[pick(random)]);
        ascii.points.push_back(static_cast<CodePoint>(i % 128));
    }
    return {mixed, ascii};
}

// The plain table: one entry per code point of the whole code space.
struct FlatTables {
    std::vector<uint8_t> category;
    std::vector<CodePoint> upper;
    std::vector<CodePoint> lower;
    std::vector<CodePoint> title;
    std::vector<uint32_t> chartFirst;  // first code point of each chart, ascending
};

FlatTables MakeFlatTables() {
    FlatTables tables;
    tables.category.resize(kCodeSpaceEnd);
    for (CodePoint cp = 0; cp < kCodeSpaceEnd; ++cp) {
        uint8_t category = 0;
        while (category < 32 && !IsOfCategory(cp, 1u << category)) {
            ++category;
        }
        tables.category[static_cast<size_t>(cp)] = category;
        tables.upper.push_back(CharToUpper(cp));
        tables.lower.push_back(CharToLower(cp));
        tables.title.push_back(CharToTitle(cp));
    }
    for (CodePoint cp = 0; cp < kCodeSpaceEnd;) {
        uint32_t last = 0;
        GetCodeChart(cp, nullptr, &last, nullptr, 0);
        tables.chartFirst.push_back(static_cast<uint32_t>(cp));
        cp = static_cast<CodePoint>(last) + 1;
    }
    return tables;
}

bool InCodeSpace(CodePoint cp) {
    return cp >= 0 && cp < kCodeSpaceEnd;
}

bool FlatInCategories(const FlatTables& tables, CodePoint cp, uint32_t mask) {
    return InCodeSpace(cp) && ((1u << tables.category[static_cast<size_t>(cp)]) & mask) != 0;
}

int32_t FlatChart(const FlatTables& tables, CodePoint cp) {
    if (!InCodeSpace(cp)) {
        return -1;
    }
    auto after = std::upper_bound(tables.chartFirst.begin(), tables.chartFirst.end(),
                                  static_cast<uint32_t>(cp));
    return static_cast<int32_t>(after - tables.chartFirst.begin()) - 1;
}

// ICU and utf8proc follow a later Unicode version than the library's 10.0, in which a
// few dozen assigned code points changed category or gained a case partner (Georgian
// Mtavruli, for one). A peer that answers something else altogether differs on far
// more than one lookup in a thousand.
constexpr size_t kVersionDifferencesAllowed = kSampleSize / 1000;

template <typename Ours, typename Theirs>
void AddLookup(const std::string& operation, const Sample& sample,
               const std::string& implementation, Ours ours, Theirs theirs, bool exact) {
    size_t differences = 0;
    for (CodePoint cp : sample.points) {
        differences += static_cast<int64_t>(ours(cp)) != static_cast<int64_t>(theirs(cp));
    }
    Require(differences <= (exact ? 0 : kVersionDifferencesAllowed),
            BenchName(operation, sample.name, implementation) + " differs from the library on " +
                std::to_string(differences) + " of " + std::to_string(sample.points.size()) +
                " code points");
    const CodePoint* points = sample.points.data();
    size_t count = sample.points.size();
    AddLookups(operation, sample.name, implementation, static_cast<int64_t>(count),
               [points, count, theirs] {
                   uint32_t sum = 0;
                   for (size_t i = 0; i < count; ++i) {
                       sum += static_cast<uint32_t>(theirs(points[i]));
                   }
                   return sum;
               });
}

// One category test in every implementation. icuMask is a U_GC_*_MASK, ours the same
// categories in the library's numbering.
template <typename Ovix, typename Icu>
void AddCategoryTest(const char* operation, const Sample& sample, const FlatTables& tables,
                     Ovix ovix, Icu icu, uint32_t mask, [[maybe_unused]] uint32_t utf8procMask) {
    auto ours = [ovix](CodePoint cp) { return ovix(cp) != 0; };
    AddLookup(operation, sample, "ovix", ours, ours, true);
    AddLookup(
        operation, sample, "ICU", ours, [icu](CodePoint cp) { return icu(cp) != 0; }, false);
#ifdef OVIX_BENCH_UTF8PROC
    AddLookup(
        operation, sample, "utf8proc", ours,
        [utf8procMask](CodePoint cp) {
            return ((1u << utf8proc_category(cp)) & utf8procMask) != 0;
        },
        false);
#endif
    const FlatTables* flat = &tables;
    AddLookup(
        operation, sample, "naive", ours,
        [flat, mask](CodePoint cp) { return FlatInCategories(*flat, cp, mask); }, true);
}

constexpr uint32_t Bits(int first, int last) {
    return static_cast<uint32_t>((uint64_t{1} << (last + 1)) - (uint64_t{1} << first));
}

// utf8proc numbers the categories in its own order: letters and marks as the library
// does, then punctuation 12-18 and separators 23-25.
#ifdef OVIX_BENCH_UTF8PROC
constexpr uint32_t ProcBits(utf8proc_category_t first, utf8proc_category_t last) {
    return Bits(first, last);
}
#else
#define ProcBits(first, last) 0u
#endif

void AddCategoryTests(const Sample& sample, const FlatTables& tables) {
    // Library category numbers: Lu 1, Ll 2, Lt 3, Lm 4, Lo 5, Mn 6, Nd 9, Zs 12 to Zp 14,
    // Pc 19 to Po 25.
    AddCategoryTest("IsLetter", sample, tables, IsLetter, u_isalpha, Bits(1, 5),
                    ProcBits(UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LO));
    AddCategoryTest("IsUpper", sample, tables, IsUpper, u_isupper, Bits(1, 1),
                    ProcBits(UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LU));
    AddCategoryTest("IsLower", sample, tables, IsLower, u_islower, Bits(2, 2),
                    ProcBits(UTF8PROC_CATEGORY_LL, UTF8PROC_CATEGORY_LL));
    AddCategoryTest("IsDigit", sample, tables, IsDigit, u_isdigit, Bits(9, 9),
                    ProcBits(UTF8PROC_CATEGORY_ND, UTF8PROC_CATEGORY_ND));
    AddCategoryTest(
        "IsSpace", sample, tables, IsSpace,
        [](CodePoint cp) { return (U_GET_GC_MASK(cp) & U_GC_Z_MASK) != 0; }, Bits(12, 14),
        ProcBits(UTF8PROC_CATEGORY_ZS, UTF8PROC_CATEGORY_ZP));
    AddCategoryTest("IsPunctuation", sample, tables, IsPunctuation, u_ispunct, Bits(19, 25),
                    ProcBits(UTF8PROC_CATEGORY_PC, UTF8PROC_CATEGORY_PO));
    AddCategoryTest(
        "IsNonSpacing", sample, tables, IsNonSpacing,
        [](CodePoint cp) { return (U_GET_GC_MASK(cp) & U_GC_MN_MASK) != 0; }, Bits(6, 6),
        ProcBits(UTF8PROC_CATEGORY_MN, UTF8PROC_CATEGORY_MN));
}

template <typename Ovix, typename Icu>
void AddCaseMapping(const char* operation, const Sample& sample, const std::vector<CodePoint>& flat,
                    Ovix ovix, Icu icu, [[maybe_unused]] CodePoint (*utf8proc)(CodePoint)) {
    AddLookup(operation, sample, "ovix", ovix, ovix, true);
    AddLookup(operation, sample, "ICU", ovix, icu, false);
#ifdef OVIX_BENCH_UTF8PROC
    AddLookup(operation, sample, "utf8proc", ovix, utf8proc, false);
#endif
    const CodePoint* table = flat.data();
    AddLookup(
        operation, sample, "naive", ovix,
        [table](CodePoint cp) { return InCodeSpace(cp) ? table[cp] : 0xFFFD; }, true);
}

void AddCaseMappings(const Sample& sample, const FlatTables& tables) {
#ifdef OVIX_BENCH_UTF8PROC
    CodePoint (*upper)(CodePoint) = utf8proc_toupper;
    CodePoint (*lower)(CodePoint) = utf8proc_tolower;
    CodePoint (*title)(CodePoint) = utf8proc_totitle;
#else
    CodePoint (*upper)(CodePoint) = nullptr;
    CodePoint (*lower)(CodePoint) = nullptr;
    CodePoint (*title)(CodePoint) = nullptr;
#endif
    AddCaseMapping("CharToUpper", sample, tables.upper, CharToUpper, u_toupper, upper);
    AddCaseMapping("CharToLower", sample, tables.lower, CharToLower, u_tolower, lower);
    AddCaseMapping("CharToTitle", sample, tables.title, CharToTitle, u_totitle, title);
}

// Block names compared without case, spaces, hyphens or underscores: ICU's long
// property names write "Latin_1_Supplement" for the library's "Latin-1 Supplement".
std::string Simplified(const char* name) {
    std::string simple;
    for (const char* p = name; p != nullptr && *p != 0; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            simple += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
    }
    return simple;
}

void AddCodeCharts(const Sample& sample, const FlatTables& tables) {
    auto ours = [](CodePoint cp) { return GetCodeChart(cp, nullptr, nullptr, nullptr, 0); };
    AddLookup("GetCodeChart", sample, "ovix", ours, ours, true);
    // ICU numbers its blocks otherwise; the same answer is the same block name.
    auto sameName = [](CodePoint cp) {
        char name[64];
        GetCodeChart(cp, nullptr, nullptr, name, sizeof name);
        const char* icu =
            u_getPropertyValueName(UCHAR_BLOCK, ublock_getCode(cp), U_LONG_PROPERTY_NAME);
        return Simplified(name) == Simplified(icu);
    };
    size_t differences = 0;
    for (CodePoint cp : sample.points) {
        differences += !sameName(cp);
    }
    Require(differences <= kVersionDifferencesAllowed,
            "GetCodeChart/" + sample.name + "/ICU names another block for " +
                std::to_string(differences) + " code points");
    const CodePoint* points = sample.points.data();
    size_t count = sample.points.size();
    AddLookups("GetCodeChart", sample.name, "ICU", static_cast<int64_t>(count), [points, count] {
        uint32_t sum = 0;
        for (size_t i = 0; i < count; ++i) {
            sum += static_cast<uint32_t>(ublock_getCode(points[i]));
        }
        return sum;
    });
    const FlatTables* flat = &tables;
    AddLookup(
        "GetCodeChart", sample, "naive", ours,
        [flat](CodePoint cp) { return FlatChart(*flat, cp); }, true);
}

// The chart and its name in the caller's buffer, as ChartStat asks for them: ICU's block
// lookup and long name, copied into a buffer of the same size, is the peer. The names of
// the two for every code point of the sample are compared in AddCodeCharts (they differ
// in spelling only, "Latin-1 Supplement" and "Latin_1_Supplement"), which runs first.
void AddNamedCodeCharts(const Sample& sample) {
    constexpr size_t kNameSize = 64;
    const CodePoint* points = sample.points.data();
    size_t count = sample.points.size();
    auto ours = [points, count] {
        uint64_t sum = 0;
        char name[kNameSize];
        for (size_t i = 0; i < count; ++i) {
            int32_t chart = GetCodeChart(points[i], nullptr, nullptr, name, sizeof name);
            sum += static_cast<uint64_t>(chart) + std::strlen(name) + static_cast<uint8_t>(name[0]);
        }
        return sum;
    };
    auto icu = [points, count] {
        uint64_t sum = 0;
        char name[kNameSize];
        for (size_t i = 0; i < count; ++i) {
            UBlockCode block = ublock_getCode(points[i]);
            const char* longName = u_getPropertyValueName(UCHAR_BLOCK, block, U_LONG_PROPERTY_NAME);
            size_t length = longName == nullptr ? 0 : std::strlen(longName);
            length = std::min(length, kNameSize - 1);
            std::memcpy(name, longName == nullptr ? "" : longName, length);
            name[length] = 0;
            sum += static_cast<uint64_t>(block) + std::strlen(name) + static_cast<uint8_t>(name[0]);
        }
        return sum;
    };
    std::string operation = "GetCodeChart with name";
    AddLookups(operation, sample.name, "ovix", static_cast<int64_t>(count), ours);
    AddLookups(operation, sample.name, "ICU", static_cast<int64_t>(count), icu);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Sample> samples = MakeSamples();
    auto tables = std::make_unique<FlatTables>(MakeFlatTables());
    for (auto* add : {AddCategoryTests, AddCaseMappings, AddCodeCharts}) {
        for (const Sample& sample : samples) {
            add(sample, *tables);
        }
    }
    for (const Sample& sample : samples) {
        AddNamedCodeCharts(sample);
    }
    return RunRegistered(argc, argv);
}
