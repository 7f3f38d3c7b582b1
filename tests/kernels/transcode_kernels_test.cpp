// The block kernels of the buffer transcoders against the plain code: every level the
// processor runs must give the same result, output bytes (those after the last one
// written included), stop position and hook calls as the Scalar level, on valid and
// damaged text, at every alignment and length around the kernels' blocks and with
// outputs that run out anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "library/kernels/level.h"
#include "library/kernels/transcode.h"
#include "tests/reference/byte_order.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf32_encode.h"
#include "tests/reference/utf8_encode.h"
#include "tests/reference/weighted_scripts.h"

namespace {

using ovix::kernels::CharacterMap;
using ovix::kernels::KernelLevel;
using ovix::kernels::KernelLevelName;
using Bytes = std::vector<uint8_t>;
using reference::AppendUTF16;
using reference::AppendUTF32;
using reference::AppendUTF8;
using reference::CodePoints;
using reference::kNativeOrder;
using reference::Script;

enum class Op { Latin1ToUTF8, UTF8ToLatin1, UTF16ToUTF8, UTF32ToUTF8, UTF8ToUTF16, UTF8ToUTF32 };

constexpr Op kAllOps[] = {Op::Latin1ToUTF8, Op::UTF8ToLatin1, Op::UTF16ToUTF8,
                          Op::UTF32ToUTF8,  Op::UTF8ToUTF16,  Op::UTF8ToUTF32};

const char* OpName(Op op) {
    switch (op) {
        case Op::Latin1ToUTF8:
            return "Latin1ToUTF8";
        case Op::UTF8ToLatin1:
            return "UTF8ToLatin1";
        case Op::UTF16ToUTF8:
            return "UTF16ToUTF8";
        case Op::UTF32ToUTF8:
            return "UTF32ToUTF8";
        case Op::UTF8ToUTF16:
            return "UTF8ToUTF16";
        case Op::UTF8ToUTF32:
            return "UTF8ToUTF32";
    }
    return "?";
}

size_t SourceUnitBytes(Op op) {
    return op == Op::UTF16ToUTF8 ? 2 : op == Op::UTF32ToUTF8 ? 4 : 1;
}
size_t DestUnitBytes(Op op) {
    return op == Op::UTF8ToUTF16 ? 2 : op == Op::UTF8ToUTF32 ? 4 : 1;
}

// A hook that keeps every value it is called with and maps some characters beyond
// Latin-1 and some beyond the code space.
struct LoggingHook {
    std::vector<uint32_t> calls;
    static uint32_t Call(void* hook, uint32_t value) {
        static_cast<LoggingHook*>(hook)->calls.push_back(value);
        return value % 3 == 0 ? value * 0x1111 : value ^ 0x40;
    }
};

constexpr ptrdiff_t kLeftAlone = -99999;
constexpr uint8_t kUntouched = 0xA5;
constexpr size_t kGuardBytes = 64;

struct Outcome {
    int32_t result;
    ptrdiff_t stop;  // in source units, or kLeftAlone
    Bytes dest;      // the whole output and a guard behind it
    std::vector<uint32_t> hookCalls;
    bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
    std::string text = "result " + std::to_string(o.result) + ", stop " + std::to_string(o.stop) +
                       ", " + std::to_string(o.hookCalls.size()) + " hook calls, bytes";
    for (uint8_t byte : o.dest) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", byte);
        text += hex;
    }
    return text;
}

// One conversion of `units` source units that lie at `source` (with readable bytes
// before it, for the decoders' resynchronisation) into a fresh output of `destSize`.
Outcome Convert(Op op, KernelLevel level, const uint8_t* source, uint32_t units, uint32_t destSize,
                bool withHook = false) {
    Outcome o{0, kLeftAlone, Bytes(destSize * DestUnitBytes(op) + kGuardBytes, kUntouched), {}};
    LoggingHook log;
    CharacterMap map = withHook ? CharacterMap{&LoggingHook::Call, &log} : CharacterMap{};
    uint8_t* dest = o.dest.data();
    auto text = reinterpret_cast<const char*>(source);
    const char* stop8 = nullptr;
    const uint16_t* stop16 = nullptr;
    const uint32_t* stop32 = nullptr;
    switch (op) {
        case Op::Latin1ToUTF8:
            o.result =
                Latin1ToUTF8At(level, source, units, reinterpret_cast<char*>(dest), destSize, map);
            break;
        case Op::UTF8ToLatin1:
            o.result = UTF8ToLatin1At(level, text, units, dest, destSize, map);
            break;
        case Op::UTF16ToUTF8:
            o.result = UTF16ToUTF8At(level, reinterpret_cast<const uint16_t*>(source), units,
                                     reinterpret_cast<char*>(dest), destSize, &stop16);
            if (stop16) o.stop = stop16 - reinterpret_cast<const uint16_t*>(source);
            break;
        case Op::UTF32ToUTF8:
            o.result = UTF32ToUTF8At(level, reinterpret_cast<const uint32_t*>(source), units,
                                     reinterpret_cast<char*>(dest), destSize, &stop32);
            if (stop32) o.stop = stop32 - reinterpret_cast<const uint32_t*>(source);
            break;
        case Op::UTF8ToUTF16:
            o.result = UTF8ToUTF16At(level, text, units, reinterpret_cast<uint16_t*>(dest),
                                     destSize, &stop8);
            break;
        case Op::UTF8ToUTF32:
            o.result = UTF8ToUTF32At(level, text, units, reinterpret_cast<uint32_t*>(dest),
                                     destSize, &stop8);
            break;
    }
    if (stop8) o.stop = stop8 - text;
    o.hookCalls = log.calls;
    return o;
}

std::vector<KernelLevel> FastLevels() {
    std::vector<KernelLevel> levels;
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        if (level != KernelLevel::Scalar) levels.push_back(level);
    }
    return levels;
}

// Source units `all[from, to)` (byte positions) on the heap at `alignment` bytes past a
// 64-byte boundary, with the 4 bytes of `all` before them (or spaces) in front for the
// decoders' resynchronisation, and nothing behind: an over-read is an overrun.
class Placed {
public:
    Placed(const Bytes& all, size_t from, size_t to, size_t alignment)
        : front_(64 + alignment),
          storage_(static_cast<uint8_t*>(::operator new[](front_ + to - from, kAlign))) {
        std::memset(storage_, 0x20, front_);
        size_t before = std::min<size_t>(from, 4);
        std::memcpy(storage_ + front_ - before, all.data() + from - before, before);
        if (to > from) std::memcpy(storage_ + front_, all.data() + from, to - from);
    }
    Placed(const Bytes& all, size_t alignment) : Placed(all, 0, all.size(), alignment) {}
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;
    ~Placed() { ::operator delete[](storage_, kAlign); }

    const uint8_t* at() const { return storage_ + front_; }

private:
    static constexpr std::align_val_t kAlign{64};
    size_t front_;
    uint8_t* storage_;
};

// Compares every fast level with the Scalar one; the first difference fails the test
// with what was converted, so a loop over thousands of cases stops at one report.
::testing::AssertionResult SameAtEveryLevel(Op op, const uint8_t* source, uint32_t units,
                                            uint32_t destSize, bool withHook = false) {
    Outcome plain = Convert(op, KernelLevel::Scalar, source, units, destSize, withHook);
    for (KernelLevel level : FastLevels()) {
        Outcome fast = Convert(op, level, source, units, destSize, withHook);
        if (!(fast == plain)) {
            return ::testing::AssertionFailure()
                   << OpName(op) << " at " << KernelLevelName(level) << ", " << units
                   << " units, output size " << destSize << "\n fast:  " << Describe(fast)
                   << "\n plain: " << Describe(plain);
        }
    }
    return ::testing::AssertionSuccess();
}

// Room for everything the conversion can write, and a little more.
uint32_t AmpleRoom(Op op, uint32_t units) {
    return op == Op::Latin1ToUTF8 ? 2 * units + 1 : 4 * units + 1;
}

// ---------------------------------------------------------------------------------------
// Texts

const Script kScripts[] = {
    {"ascii", {{0x20, 0x7E, 20}, {0x00, 0x1F, 1}, {0x7F, 0x7F, 1}}},
    {"latin", {{0x20, 0x7E, 6}, {0x80, 0xFF, 3}}},
    // Long ASCII runs between other characters, as the kernels meet with a map hook.
    {"sparse", {{0x20, 0x7E, 80}, {0xA0, 0x17F, 1}}},
    {"russian", {{0x410, 0x44F, 6}, {0x20, 0x2E, 1}}},
    {"arabic", {{0x600, 0x6FF, 5}, {0x20, 0x20, 1}, {0x7C0, 0x7FF, 1}}},
    // Mostly 2-byte characters with 3-byte punctuation between them, and the ends of the
    // 2- and 3-byte forms: 3-byte characters straddle the ends of 2-byte blocks.
    {"punctuated",
     {{0x400, 0x4FF, 8},
      {0x20, 0x2E, 2},
      {0x2010, 0x2027, 1},
      {0x80, 0x80, 1},
      {0xFFFF, 0xFFFF, 1}}},
    {"chinese", {{0x4E00, 0x9FFF, 6}, {0x3000, 0x303F, 1}, {0x20, 0x7E, 1}}},
    // CJK with the last 2-byte value, the first 3-byte one and the last below 0x10000 now
    // and then: a block of 3-byte forms must notice the one value among them that is not.
    {"cjk edges", {{0x4E00, 0x9FFF, 20}, {0x7FF, 0x800, 1}, {0xFFFF, 0xFFFF, 1}}},
    // Mostly 4-byte characters, with 1- to 3-byte ones between them.
    {"emoji", {{0x1F300, 0x1F64F, 6}, {0x20, 0x20, 1}, {0x410, 0x44F, 1}, {0x4E00, 0x9FFF, 1}}},
    // Surrogate code points and the ends of each form among 4-byte characters.
    {"everything",
     {{0x00, 0x7F, 3},
      {0x80, 0x7FF, 3},
      {0x800, 0xFFFF, 3},
      {0xD800, 0xDFFF, 1},
      {0x10000, 0x10FFFF, 1}}},
};

const Script& ScriptNamed(const std::string& name) {
    return reference::ScriptNamed(kScripts, name);
}

// The source of an operation for a list of code points: Latin-1 takes the low bytes.
Bytes SourceOf(Op op, const std::vector<uint32_t>& points) {
    Bytes out;
    for (uint32_t cp : points) {
        switch (op) {
            case Op::Latin1ToUTF8:
                out.push_back(static_cast<uint8_t>(cp));
                break;
            case Op::UTF16ToUTF8:
                AppendUTF16(out, cp, kNativeOrder);
                break;
            case Op::UTF32ToUTF8:
                AppendUTF32(out, cp, kNativeOrder);
                break;
            default:
                AppendUTF8(out, cp);
                break;
        }
    }
    return out;
}

uint32_t UnitsIn(Op op, const Bytes& source) {
    return static_cast<uint32_t>(source.size() / SourceUnitBytes(op));
}

// ---------------------------------------------------------------------------------------
// Valid text, cut anywhere

// Every length up to 300 units at every offset in a 64-byte window: blocks begin and end
// everywhere, UTF-8 starts and ends inside characters, UTF-16 inside pairs.
TEST(TranscodeKernels, EveryOffsetAndLength) {
    if (FastLevels().empty()) GTEST_SKIP() << "no kernels on this processor";
    for (const Script& script : kScripts) {
        // Latin and Arabic text meet the same kernel paths as ASCII and Russian here.
        if (std::string(script.name) == "latin" || std::string(script.name) == "arabic") continue;
        for (Op op : kAllOps) {
            SCOPED_TRACE(std::string(script.name) + " " + OpName(op));
            Bytes source = SourceOf(op, CodePoints(script, 400, 7));
            size_t unit = SourceUnitBytes(op);
            for (size_t start = 0; start < 64; ++start) {
                for (uint32_t units = 0; units <= 300; ++units) {
                    Placed placed(source, start * unit, (start + units) * unit, start * unit % 64);
                    ASSERT_TRUE(SameAtEveryLevel(op, placed.at(), units, AmpleRoom(op, units)))
                        << "from unit " << start;
                }
            }
        }
    }
}

// Outputs that end at every unit, with the conversion running out there: encoders drop
// the rest and go on reading, decoders stop at the character that does not fit.
TEST(TranscodeKernels, OutputRunsOutAnywhere) {
    if (FastLevels().empty()) GTEST_SKIP() << "no kernels on this processor";
    for (const Script& script : kScripts) {
        for (Op op : kAllOps) {
            SCOPED_TRACE(std::string(script.name) + " " + OpName(op));
            Bytes source = SourceOf(op, CodePoints(script, 200, 11));
            Placed placed(source, 0);
            uint32_t units = UnitsIn(op, source);
            for (uint32_t size = 0; size <= AmpleRoom(op, units); ++size) {
                ASSERT_TRUE(SameAtEveryLevel(op, placed.at(), units, size));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Damage

struct Damage {
    const char* what;
    Bytes bytes;  // inserted into the source
};

const Damage kUTF8Damage[] = {
    {"stray trail", {0x80}},
    {"stray last trail", {0xBF}},
    {"lead without trail", {0xC3}},
    {"3-byte lead with one trail", {0xE2, 0x82}},
    {"4-byte lead with two trails", {0xF0, 0x9F, 0x98}},
    {"lead 0xF8", {0xF8}},
    {"lead 0xFF", {0xFF}},
    {"trail after ASCII", {0x41, 0x80}},
    {"overlong 2-byte zero", {0xC0, 0x80}},
    {"overlong 3-byte", {0xE0, 0x80, 0x80}},
    {"surrogate code point", {0xED, 0xA0, 0x80}},
    {"4-byte character", {0xF0, 0x9F, 0x98, 0x80}},
    {"beyond the code space", {0xF4, 0x90, 0x80, 0x80}},
    {"lead 0xF7", {0xF7, 0xBF, 0xBF, 0xBF}},
    {"five trails", {0xC3, 0x80, 0x80, 0x80, 0x80, 0x80}},
};

// Each kind of damage inserted at every position of a text that spans several blocks:
// the kernels must stop where the plain code reports the error, with the same output.
TEST(TranscodeKernels, DamagedUTF8AtEveryPosition) {
    if (FastLevels().empty()) GTEST_SKIP() << "no kernels on this processor";
    for (const char* name : {"latin", "russian", "punctuated", "chinese", "emoji"}) {
        Bytes text = SourceOf(Op::UTF8ToUTF16, CodePoints(ScriptNamed(name), 60, 3));
        for (const Damage& damage : kUTF8Damage) {
            SCOPED_TRACE(std::string(name) + ", " + damage.what);
            for (size_t at = 0; at <= text.size(); ++at) {
                Bytes source(text.begin(), text.begin() + static_cast<ptrdiff_t>(at));
                source.insert(source.end(), damage.bytes.begin(), damage.bytes.end());
                source.insert(source.end(), text.begin() + static_cast<ptrdiff_t>(at), text.end());
                Placed placed(source, at % 7);
                auto units = static_cast<uint32_t>(source.size());
                for (Op op : {Op::UTF8ToLatin1, Op::UTF8ToUTF16, Op::UTF8ToUTF32}) {
                    ASSERT_TRUE(SameAtEveryLevel(op, placed.at(), units, AmpleRoom(op, units)))
                        << "damage at " << at;
                }
            }
        }
    }
}

struct UnitDamage {
    const char* what;
    Op op;
    std::vector<uint32_t> units;  // inserted, each as one source unit
};

const UnitDamage kUnitDamage[] = {
    {"high surrogate alone", Op::UTF16ToUTF8, {0xD83D}},
    {"first high surrogate", Op::UTF16ToUTF8, {0xD800}},
    {"last high surrogate", Op::UTF16ToUTF8, {0xDBFF}},
    {"low surrogate alone", Op::UTF16ToUTF8, {0xDC00}},
    {"last low surrogate", Op::UTF16ToUTF8, {0xDFFF}},
    {"two high surrogates", Op::UTF16ToUTF8, {0xD83D, 0xD83D}},
    {"pair", Op::UTF16ToUTF8, {0xD83D, 0xDE00}},
    {"form ends", Op::UTF16ToUTF8, {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}},
    {"first 4-byte value", Op::UTF32ToUTF8, {0x10000}},
    {"last code point", Op::UTF32ToUTF8, {0x10FFFF}},
    {"beyond the code space", Op::UTF32ToUTF8, {0x110000}},
    {"all bits", Op::UTF32ToUTF8, {0xFFFFFFFF}},
    {"sign bit", Op::UTF32ToUTF8, {0x80000000}},
    {"surrogate values", Op::UTF32ToUTF8, {0xD800, 0xDFFF}},
    {"form ends", Op::UTF32ToUTF8, {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}},
};

// Units the encoders' kernels leave to the plain code, inserted at every position, with
// room for all and with an output that runs out just before them.
TEST(TranscodeKernels, UnusualUnitsAtEveryPosition) {
    if (FastLevels().empty()) GTEST_SKIP() << "no kernels on this processor";
    for (const UnitDamage& damage : kUnitDamage) {
        SCOPED_TRACE(std::string(OpName(damage.op)) + ", " + damage.what);
        std::vector<uint32_t> points = CodePoints(ScriptNamed("chinese"), 70, 5);
        for (size_t at = 0; at <= points.size(); ++at) {
            Bytes source = SourceOf(
                damage.op,
                std::vector<uint32_t>(points.begin(), points.begin() + static_cast<ptrdiff_t>(at)));
            for (uint32_t unit : damage.units) {
                reference::AppendUnit(source, unit, SourceUnitBytes(damage.op), kNativeOrder);
            }
            Bytes rest = SourceOf(
                damage.op,
                std::vector<uint32_t>(points.begin() + static_cast<ptrdiff_t>(at), points.end()));
            source.insert(source.end(), rest.begin(), rest.end());
            Placed placed(source, SourceUnitBytes(damage.op) * (at % 5));
            uint32_t units = UnitsIn(damage.op, source);
            for (uint32_t size : {AmpleRoom(damage.op, units), static_cast<uint32_t>(3 * at)}) {
                ASSERT_TRUE(SameAtEveryLevel(damage.op, placed.at(), units, size))
                    << "inserted at " << at;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// In place and with a hook

// A UTF-32 source that is its own destination: the kernels must read each value before
// any byte goes over it, for every output size.
TEST(TranscodeKernels, UTF32InPlace) {
    if (FastLevels().empty()) GTEST_SKIP() << "no kernels on this processor";
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        std::vector<uint32_t> values = CodePoints(script, 150, 13);
        values[100] = 0x110000;
        auto count = static_cast<uint32_t>(values.size());
        for (uint32_t size = 0; size <= 4 * count; size += 3) {
            std::vector<uint32_t> plain = values;
            const uint32_t* plainStop = nullptr;
            int32_t plainResult =
                UTF32ToUTF8At(KernelLevel::Scalar, plain.data(), count,
                              reinterpret_cast<char*>(plain.data()), size, &plainStop);
            for (KernelLevel level : FastLevels()) {
                std::vector<uint32_t> fast = values;
                const uint32_t* fastStop = nullptr;
                int32_t fastResult =
                    UTF32ToUTF8At(level, fast.data(), count, reinterpret_cast<char*>(fast.data()),
                                  size, &fastStop);
                ASSERT_EQ(fastResult, plainResult) << KernelLevelName(level) << " size " << size;
                ASSERT_EQ(fastStop - fast.data(), plainStop - plain.data());
                ASSERT_EQ(fast, plain) << KernelLevelName(level) << " size " << size;
            }
        }
    }
}

// With a map hook every character of 0x80 and above reaches it once, in order, at
// every level, also when the output runs out.
TEST(TranscodeKernels, HookCallsAtEveryLevel) {
    if (FastLevels().empty()) GTEST_SKIP() << "no kernels on this processor";
    for (Op op : {Op::Latin1ToUTF8, Op::UTF8ToLatin1}) {
        for (const Script& script : kScripts) {
            SCOPED_TRACE(std::string(script.name) + " " + OpName(op));
            Bytes source = SourceOf(op, CodePoints(script, 150, 17));
            Placed placed(source, 1);
            uint32_t units = UnitsIn(op, source);
            for (uint32_t size : {0u, 1u, units / 2, units, AmpleRoom(op, units)}) {
                ASSERT_TRUE(SameAtEveryLevel(op, placed.at(), units, size, true));
            }
        }
    }
}

// With a hook the ASCII runs between the characters it maps are measured and copied apart
// from them, at every level the same way: held here to the textbook loop, a byte at a
// time, over runs of every length around the word and the run kernel's blocks, with zero
// bytes among them and outputs that run out anywhere.
TEST(TranscodeKernels, MappedLatin1MatchesTheTextbookLoop) {
    std::mt19937 random(41);
    Bytes source;
    for (size_t run = 0; run < 140; ++run) {
        for (size_t i = 0; i < run; ++i)
            source.push_back(random() % 23 == 0 ? 0x00 : static_cast<uint8_t>(0x20 + random() % 95));
        source.push_back(static_cast<uint8_t>(0x80 + run % 128));  // every one of them
    }
    const auto units = static_cast<uint32_t>(source.size());
    for (uint32_t size : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, units / 3, units, 2 * units}) {
        SCOPED_TRACE("output size " + std::to_string(size));
        // The textbook loop: every byte of 0x80 and above through the hook, every byte that
        // finds the output full dropped.
        LoggingHook hook;
        Bytes written;
        bool dropped = false;
        for (uint8_t byte : source) {
            const uint32_t value = byte < 0x80 ? byte : LoggingHook::Call(&hook, byte);
            Bytes encoded;
            AppendUTF8(encoded, value);
            for (uint8_t out : encoded) {
                if (written.size() < size) {
                    written.push_back(out);
                } else {
                    dropped = true;
                }
            }
        }
        Outcome expected{dropped ? -1 : static_cast<int32_t>(written.size()), kLeftAlone,
                         Bytes(size + kGuardBytes, kUntouched), hook.calls};
        std::copy(written.begin(), written.end(), expected.dest.begin());
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            const Outcome outcome =
                Convert(Op::Latin1ToUTF8, level, source.data(), units, size, true);
            ASSERT_EQ(outcome, expected) << KernelLevelName(level) << "\n got:      "
                                         << Describe(outcome) << "\n expected: "
                                         << Describe(expected);
        }
    }
}

// The comparisons above mean something only if the levels are wired in: a long valid
// text converts at each level to what the textbook encoder makes of it.
TEST(TranscodeKernels, LongTextMatchesTheTextbookForms) {
    for (const Script& script : kScripts) {
        // Lone surrogate code points have no UTF-16 form that reads back as themselves.
        if (std::string(script.name) == "everything") continue;
        SCOPED_TRACE(script.name);
        std::vector<uint32_t> points = CodePoints(script, 5000, 19);
        Bytes utf8 = SourceOf(Op::UTF8ToUTF16, points);
        Bytes utf16 = SourceOf(Op::UTF16ToUTF8, points);
        Bytes utf32 = SourceOf(Op::UTF32ToUTF8, points);
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            Outcome decoded =
                Convert(Op::UTF8ToUTF16, level, utf8.data(), static_cast<uint32_t>(utf8.size()),
                        UnitsIn(Op::UTF16ToUTF8, utf16));
            EXPECT_EQ(decoded.result, static_cast<int32_t>(utf16.size())) << KernelLevelName(level);
            EXPECT_EQ(Bytes(decoded.dest.begin(),
                            decoded.dest.begin() + static_cast<ptrdiff_t>(utf16.size())),
                      utf16);
            Outcome encoded =
                Convert(Op::UTF16ToUTF8, level, utf16.data(), UnitsIn(Op::UTF16ToUTF8, utf16),
                        static_cast<uint32_t>(utf8.size()));
            EXPECT_EQ(encoded.result, static_cast<int32_t>(utf8.size())) << KernelLevelName(level);
            EXPECT_EQ(Bytes(encoded.dest.begin(),
                            encoded.dest.begin() + static_cast<ptrdiff_t>(utf8.size())),
                      utf8);
            Outcome values =
                Convert(Op::UTF8ToUTF32, level, utf8.data(), static_cast<uint32_t>(utf8.size()),
                        UnitsIn(Op::UTF32ToUTF8, utf32));
            EXPECT_EQ(Bytes(values.dest.begin(),
                            values.dest.begin() + static_cast<ptrdiff_t>(utf32.size())),
                      utf32);
            Outcome back =
                Convert(Op::UTF32ToUTF8, level, utf32.data(), UnitsIn(Op::UTF32ToUTF8, utf32),
                        static_cast<uint32_t>(utf8.size()));
            EXPECT_EQ(
                Bytes(back.dest.begin(), back.dest.begin() + static_cast<ptrdiff_t>(utf8.size())),
                utf8);
        }
    }
}

}  // namespace
