// The strict UTF-8 check and repair: UTF8CountIllFormed and UTF8Repair against a loop of
// ICU's U8_NEXT, which reads maximal ill-formed subparts by the same rule (the repair
// loop copies each character and writes U+FFFD for each negative answer). Inputs: the
// ASCII buffer, accented Latin, the Russian and Chinese texts, an emoji text made here, and the
// Russian text with damage of every kind spread through it. Rates are bytes of input
// per second; each peer's count, first offset and repaired bytes are checked against
// ours before anything is timed.
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/check.h"
#include "bench/support/corpora.h"
#include "bench/support/register.h"
#include "library/frame/ovix.h"

namespace {

struct Input {
    std::string name;
    std::string utf8;
};

// One piece of damage every 4 KiB or so, each a different kind: a stray trail byte, an
// overlong '/', an encoded surrogate, a character cut short, a byte that is never UTF-8.
std::string Damaged(std::string text) {
    static const char* const kDamage[] = {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xFF"};
    std::string out;
    out.reserve(text.size() + text.size() / 1000);
    size_t kind = 0;
    for (size_t at = 0; at < text.size();) {
        size_t to = std::min(text.size(), at + 4093);
        // Damage goes in front of a character, never inside one.
        while (to < text.size() && (static_cast<uint8_t>(text[to]) & 0xC0) == 0x80) ++to;
        out.append(text, at, to - at);
        out += kDamage[kind++ % std::size(kDamage)];
        at = to;
    }
    return out;
}

std::vector<Input> Inputs() {
    std::vector<Input> inputs;
    std::string russian;
    for (BenchText& text : LoadBenchTexts()) {
        if (text.name == "Arabic") continue;
        if (text.name == "Russian") russian = text.utf8;
        // The Latin corpus is ASCII; accented Latin, as western languages are, takes its
        // place.
        if (text.name == "Latin") text.utf8 = LoadLatin1Texts().front().utf8;
        inputs.push_back({text.name, std::move(text.utf8)});
    }
    inputs.push_back({"Emoji", EmojiUTF8(kScriptTextBytes)});
    inputs.push_back({"Damaged", Damaged(russian)});
    return inputs;
}

// ICU's walk over a text: `visit(start, next, c)` for each character or subpart, with c
// negative for a subpart.
template <typename Visit>
void IcuWalk(const char* text, size_t length, Visit visit) {
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    auto n = static_cast<int32_t>(length);
    for (int32_t i = 0; i < n;) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        visit(start, i, c);
    }
}

uint64_t IcuCountIllFormed(const char* text, size_t length, uint64_t* first) {
    uint64_t count = 0;
    *first = UINT64_MAX;
    IcuWalk(text, length, [&](int32_t start, int32_t, UChar32 c) {
        if (c < 0 && count++ == 0) *first = static_cast<uint64_t>(start);
    });
    return count;
}

size_t IcuRepair(const char* text, size_t length, char* dest) {
    size_t written = 0;
    IcuWalk(text, length, [&](int32_t start, int32_t next, UChar32 c) {
        if (c < 0) {
            std::memcpy(dest + written, "\xEF\xBF\xBD", 3);
            written += 3;
        } else {
            std::memcpy(dest + written, text + start, static_cast<size_t>(next - start));
            written += static_cast<size_t>(next - start);
        }
    });
    return written;
}

void AddCheck(const Input& input) {
    const char* text = input.utf8.data();
    size_t length = input.utf8.size();
    uint64_t first = 0, icuFirst = 0;
    uint64_t count = UTF8CountIllFormed(text, length, &first);
    uint64_t icuCount = IcuCountIllFormed(text, length, &icuFirst);
    Require(count == icuCount && first == icuFirst,
            "UTF8CountIllFormed/" + input.name + ": ICU finds " + std::to_string(icuCount) +
                " from " + std::to_string(icuFirst) + ", the library " + std::to_string(count) +
                " from " + std::to_string(first));
    Require((count == 0) == (input.name != "Damaged"), input.name + ": damaged as it should not be");
    auto i64 = static_cast<int64_t>(length);
    AddThroughput("UTF8CountIllFormed", input.name, "ovix", i64, [text, length] {
        uint64_t at;
        return UTF8CountIllFormed(text, length, &at) + at;
    });
    AddThroughput("UTF8CountIllFormed", input.name, "ICU", i64, [text, length] {
        uint64_t at;
        return IcuCountIllFormed(text, length, &at) + at;
    });
}

void AddRepair(const Input& input) {
    const char* text = input.utf8.data();
    size_t length = input.utf8.size();
    auto ours = std::make_shared<std::vector<char>>(3 * length);
    auto theirs = std::make_shared<std::vector<char>>(3 * length);
    size_t written = UTF8Repair(text, length, ours->data(), nullptr);
    size_t icuWritten = IcuRepair(text, length, theirs->data());
    Require(written == icuWritten && std::memcmp(ours->data(), theirs->data(), written) == 0,
            "UTF8Repair/" + input.name + ": ICU repairs to other bytes");
    auto i64 = static_cast<int64_t>(length);
    AddThroughput("UTF8Repair", input.name, "ovix", i64, [text, length, ours] {
        return UTF8Repair(text, length, ours->data(), nullptr);
    });
    AddThroughput("UTF8Repair", input.name, "ICU", i64,
                  [text, length, theirs] { return IcuRepair(text, length, theirs->data()); });
}

}  // namespace

int main(int argc, char** argv) {
    // Registration keeps pointers into the texts: they live until the end of main.
    static const std::vector<Input> inputs = Inputs();
    for (const Input& input : inputs) AddCheck(input);
    for (const Input& input : inputs) AddRepair(input);
    return RunRegistered(argc, argv);
}
