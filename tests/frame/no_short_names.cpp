// A C++ program with names of its own that ovix.h and ovix.hpp also offer in their short
// spelling: with OVIX_NO_SHORT_NAMES the headers leave those out, and the program reaches
// everything through the prefixed names. Compiling is half the test: a short name left
// in clashes.
#define OVIX_NO_SHORT_NAMES

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

enum { No, Yes };
struct Hook {
    int x;
};
struct MinNode {
    int y;
};
using CodePoint = int;
using EncodingId = int;
using CaseMode = int;
using BufferAllocator = int;
using BufferDeallocator = int;
struct BufferRecord {
    char z;
};
struct CodeChartRecord {
    char w;
};
enum GeneralCategory { Lu = 100, Ll, Sc };
constexpr int ENC_UTF8 = -1;
constexpr int CASE_LOWER = -2;
constexpr int PROP_HAS_LOWER = -3;

#include "library/frame/ovix.h"
#include "library/frame/ovix.hpp"

namespace {

int failures = 0;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::printf("failed: %s\n", what);
        ++failures;
    }
}

uint32_t NoAllocation(uint8_t** block, uint32_t) {
    *block = nullptr;
    return 0;
}
void NoRelease(uint8_t**, uint32_t) {}

}  // namespace

int main() {
    const std::string_view text = "a\xC3\xA9\xE2\x82\xAC";
    std::vector<OvixCodePoint> points;
    for (OvixCodePoint cp : ovix::CodePoints(text)) points.push_back(cp);
    Check(points == std::vector<OvixCodePoint>{0x61, 0xE9, 0x20AC}, "ovix::CodePoints");
    Check(ovix::DetectEncoding(std::string_view("\xEF\xBB\xBFhi")) == OVIX_ENC_UTF8,
          "ovix::DetectEncoding");

    OvixCaseMode lower = OVIX_CASE_LOWER;
    Check(CharConvertCase(0xC9, lower) == 0xE9, "CharConvertCase");
    Check(IsOfCategory(0xE9, 1u << OVIX_CAT_Ll) == 1, "IsOfCategory");

    OvixHook hook = {{nullptr, nullptr}, nullptr, nullptr, nullptr};
    char out[8];
    const uint8_t latin[] = {0xE9};
    Check(ovix::Latin1ToUTF8(latin, out, &hook) == 2 && std::memcmp(out, "\xC3\xA9", 2) == 0,
          "ovix::Latin1ToUTF8 with a hook without an entry");

    // A full two-byte block whose allocator has no memory for more: the insertion says so.
    uint8_t block[2] = {};
    OvixBufferAllocator allocate = NoAllocation;
    OvixBufferDeallocator release = NoRelease;
    OvixBufferRecord record = {block, 0, sizeof block, block, allocate, release};
    Check(BufferInsertRecord(0, 3, reinterpret_cast<const uint8_t*>("abc"), &record) ==
              OVIX_BUFFER_NO_MEMORY,
          "BufferInsertRecord");

    uint32_t first = 0, last = 0;
    char name[48];
    Check(GetCodeChart(0x20AC, &first, &last, name, sizeof name) == 74 && first == 0x20A0,
          "GetCodeChart");

    // The program's own names are untouched.
    Hook own{Yes};
    Check(own.x == 1 && No == 0 && Lu == 100 && Sc == 102 && ENC_UTF8 == -1 &&
              CASE_LOWER == -2 && PROP_HAS_LOWER == -3,
          "own names");
    return failures == 0 ? 0 : 1;
}
