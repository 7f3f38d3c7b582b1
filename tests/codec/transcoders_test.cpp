// The buffer transcoders: results, partial output, stop positions, the map hook, round trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/codec/codec_test_support.h"
#include "tests/reference/code_space.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf8_bytes.h"
#include "tests/reference/utf8_encode.h"

namespace {

using codec_test::Bytes;
using codec_test::Exact;
using codec_test::Hex;
using codec_test::Padded;
using reference::AppendUTF8;
using reference::ReplaceBeyondCodeSpace;

// PTRDIFF_MIN is no offset a decoder could report; it marks a stop pointer that was left alone.
constexpr ptrdiff_t kLeftAlone = PTRDIFF_MIN;
constexpr uint32_t kUnmapped = 0xFFFFFFFF;  // no hook in a table row
constexpr uint32_t kNoEntry = 0xFFFFFFFE;   // a hook record whose entry function is null

// A hook that records every call and maps by a function (or by a table row's rule).
struct HookLog {
    // One call of the entry function, as the hook saw it.
    struct Call {
        struct Hook* hook;
        uint32_t variable;  // what the object pointer held at the call
        uintptr_t message;
    };
    std::vector<Call> calls;
    std::function<uint32_t(uint32_t)> map;
    // h_Data points back at this log, so a HookLog must stay at one address while its hook is in
    // use; every test keeps it as a local that is neither copied nor moved.
    struct Hook hook {};

    explicit HookLog(std::function<uint32_t(uint32_t)> mapping) : map(std::move(mapping)) {
        hook.h_Entry = &HookLog::Entry;
        hook.h_Data = this;
    }

    // The characters the hook saw through its object pointer, in call order; tests compare these
    // with the expected calls.
    std::vector<uint32_t> Values() const {
        std::vector<uint32_t> values;
        for (const Call& call : calls) values.push_back(call.variable);
        return values;
    }

    // Records the value both through the object pointer and as the message pointer's integer
    // value, so a test can check that the two agree, then answers with map applied to the message.
    static uint32_t Entry(struct Hook* hook, void* object, void* message) {
        auto* log = static_cast<HookLog*>(hook->h_Data);
        auto* variable = static_cast<uint32_t*>(object);
        log->calls.push_back({hook, *variable, reinterpret_cast<uintptr_t>(message)});
        *variable = 0xDEAD;  // the result must win over what the hook stores
        return log->map(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message)));
    }
};

// The hook a table row asks for by its hook result: none, a record without an entry
// function, or the log's hook that answers the result.
struct Hook* RowHook(HookLog& log, uint32_t hookResult) {
    // A row without a hook gets a null pointer. For kNoEntry the entry function is cleared in this
    // log only, which lasts just for the row, since each row builds its own log.
    if (hookResult == kUnmapped) return nullptr;
    if (hookResult == kNoEntry) log.hook.h_Entry = nullptr;
    return &log.hook;
}

// A destination of `size` units followed by guard units that must stay as they are.
template <typename Unit>
class Output {
public:
    // The cast keeps the low bits of 0xEEEEEEEE, so the guard is 0xEE in bytes, 0xEEEE in 16-bit
    // and 0xEEEEEEEE in 32-bit units.
    static constexpr Unit kGuard = static_cast<Unit>(0xEEEEEEEEu);
    static constexpr size_t kGuardUnits = 8;

    // The vector holds size units for the call plus eight guards; size() reports only the part
    // handed to the function.
    explicit Output(uint32_t size) : units_(size + kGuardUnits, kGuard), size_(size) {}
    Unit* data() { return units_.data(); }
    uint32_t size() const { return size_; }

    // The first `expected.size()` units, and nothing written after them.
    void Expect(const std::vector<uint32_t>& expected) const {
        // Compares the prefix widened to 32 bits, then requires every later unit, whether inside
        // the destination or among the guards, to still hold the guard, so a function that writes
        // beyond what the row expects fails even within its own buffer.
        std::vector<uint32_t> written(units_.begin(), units_.begin() + expected.size());
        EXPECT_EQ(written, expected);
        for (size_t i = expected.size(); i < units_.size(); ++i) {
            ASSERT_EQ(units_[i], kGuard) << "unit " << i << " written";
        }
    }

private:
    std::vector<Unit> units_;
    uint32_t size_;
};

std::vector<uint32_t> Widen(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// ---------------------------------------------------------------------------------------
// Encoders

struct Latin1EncodeCase {
    const char* what;
    Bytes source;
    uint32_t destSize;
    uint32_t hookResult;  // for every character of 0x80 and above, or kUnmapped
    int32_t result;
    Bytes written;
};

// Each byte of 0x80 and above becomes two bytes. When the output fills, the result is -1, but the
// bytes that fit stay written, even the first byte of a split character, and the rest is dropped.
// The hook maps every character of 0x80 and above, a mapped value above 0x10FFFF becomes EF BF BD,
// and a hook record without an entry function changes nothing.
const Latin1EncodeCase kLatin1EncodeCases[] = {
    {"fits", {0x41, 0xE9, 0xFF}, 5, kUnmapped, 5, {0x41, 0xC3, 0xA9, 0xC3, 0xBF}},
    {"last character fits partly", {0x41, 0xE9, 0xFF}, 4, kUnmapped, -1, {0x41, 0xC3, 0xA9, 0xC3}},
    {"no room", {0x41}, 0, kUnmapped, -1, {}},
    {"empty", {}, 4, kUnmapped, 0, {}},
    {"boundaries", {0x00, 0x7F, 0x80}, 4, kUnmapped, 4, {0x00, 0x7F, 0xC2, 0x80}},
    {"bytes after a full output are dropped", {0xE9, 0x41}, 2, kUnmapped, -1, {0xC3, 0xA9}},
    {"first byte of a character", {0xE9, 0x41}, 1, kUnmapped, -1, {0xC3}},
    {"long ASCII run cut by the output", Bytes(20, 0x61), 10, kUnmapped, -1, Bytes(10, 0x61)},
    {"hook to the euro sign", {0x80}, 3, 0x20AC, 3, {0xE2, 0x82, 0xAC}},
    {"hook above the last code point", {0x80}, 3, 0x110000, 3, {0xEF, 0xBF, 0xBD}},
    {"hook to a 4-byte character", {0x41, 0xFF}, 5, 0x1F600, 5, {0x41, 0xF0, 0x9F, 0x98, 0x80}},
    {"hook to ASCII", {0xE9, 0x41}, 2, 0x3F, 2, {0x3F, 0x41}},
    {"hook without an entry maps nothing",
     {0x41, 0xE9, 0xFF},
     5,
     kNoEntry,
     5,
     {0x41, 0xC3, 0xA9, 0xC3, 0xBF}},
};

TEST(Latin1ToUTF8, Table) {
    for (const auto& c : kLatin1EncodeCases) {
        SCOPED_TRACE(c.what);
        // Every character the row's hook is asked about maps to the row's one hook result.
        HookLog log([&](uint32_t) { return c.hookResult; });
        Output<uint8_t> out(c.destSize);
        int32_t result = Latin1ToUTF8(c.source.data(), static_cast<uint32_t>(c.source.size()),
                                      reinterpret_cast<char*>(out.data()), out.size(),
                                      RowHook(log, c.hookResult));
        EXPECT_EQ(result, c.result);
        out.Expect(Widen(c.written));
    }
}

// Stop is the offset, in units, where the encoder stopped reading.
struct UTF16EncodeCase {
    const char* what;
    std::vector<uint16_t> source;
    uint32_t destSize;
    int32_t result;
    Bytes written;
    ptrdiff_t stop;
};

// An unpaired high surrogate ends the conversion: at the end of the input it stays unread, so the
// stop lies before it; followed by any unit other than a low surrogate it is passed and nothing
// more is converted, as D83D 41 42 gives 0 with stop 1. A lone low surrogate is encoded as a
// three-byte value. A full output gives -1 with the bytes that fit, yet the stop still reaches the
// end or the trailing high surrogate.
const UTF16EncodeCase kUTF16EncodeCases[] = {
    {"pair", {0x0041, 0xD83D, 0xDE00}, 8, 5, {0x41, 0xF0, 0x9F, 0x98, 0x80}, 3},
    {"high surrogate at the end", {0x0041, 0xD83D}, 8, 1, {0x41}, 1},
    {"high surrogate alone", {0xD83D}, 8, 0, {}, 0},
    {"high surrogate without partner", {0xD83D, 0x0041, 0x0042}, 8, 0, {}, 1},
    {"high surrogate after high surrogate", {0xD83D, 0xD83D, 0xDE00}, 8, 0, {}, 1},
    {"lone low surrogate is a value", {0xDE00, 0x0041}, 8, 4, {0xED, 0xB8, 0x80, 0x41}, 2},
    {"boundaries",
     {0x0000, 0x007F, 0x0080, 0x07FF, 0x0800, 0xFFFF},
     16,
     12,
     {0x00, 0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF},
     6},
    {"output full", {0x00E9, 0x20AC}, 4, -1, {0xC3, 0xA9, 0xE2, 0x82}, 2},
    {"dropped before a lone high surrogate", {0x0041, 0x0042, 0xD83D}, 1, -1, {0x41}, 2},
    {"last code point", {0xDBFF, 0xDFFF}, 4, 4, {0xF4, 0x8F, 0xBF, 0xBF}, 2},
    {"empty", {}, 4, 0, {}, 0},
};

TEST(UTF16ToUTF8, Table) {
    for (const auto& c : kUTF16EncodeCases) {
        SCOPED_TRACE(c.what);
        Output<uint8_t> out(c.destSize);
        const uint16_t* stop = nullptr;
        int32_t result = UTF16ToUTF8(c.source.data(), static_cast<uint32_t>(c.source.size()),
                                     reinterpret_cast<char*>(out.data()), out.size(), &stop);
        EXPECT_EQ(result, c.result);
        out.Expect(Widen(c.written));
        EXPECT_EQ(stop - c.source.data(), c.stop);
        // A null stop pointer must be accepted and give the same result.
        EXPECT_EQ(UTF16ToUTF8(c.source.data(), static_cast<uint32_t>(c.source.size()),
                              reinterpret_cast<char*>(out.data()), out.size(), nullptr),
                  c.result);
    }
}

struct UTF32EncodeCase {
    const char* what;
    std::vector<uint32_t> source;
    uint32_t destSize;
    int32_t result;
    Bytes written;
};

// Values are compared unsigned, so 0x80000000 and up are beyond the code space like 0x110000 and
// become EF BF BD; surrogate values are encoded as they stand; a full output keeps the bytes that
// fit, as E2 82 of the euro sign.
const UTF32EncodeCase kUTF32EncodeCases[] = {
    {"above the last code point", {0x110000}, 4, 3, {0xEF, 0xBF, 0xBD}},
    {"compared unsigned", {0x80000000, 0xFFFFFFFF}, 8, 6, {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
    {"each length",
     {0x41, 0xE9, 0x20AC, 0x1F600},
     16,
     10,
     {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}},
    {"surrogate value", {0xD800}, 4, 3, {0xED, 0xA0, 0x80}},
    {"output full", {0x20AC, 0x41}, 2, -1, {0xE2, 0x82}},
    {"empty", {}, 4, 0, {}},
};

TEST(UTF32ToUTF8, Table) {
    for (const auto& c : kUTF32EncodeCases) {
        SCOPED_TRACE(c.what);
        Output<uint8_t> out(c.destSize);
        const uint32_t* stop = nullptr;
        int32_t result = UTF32ToUTF8(c.source.data(), static_cast<uint32_t>(c.source.size()),
                                     reinterpret_cast<char*>(out.data()), out.size(), &stop);
        EXPECT_EQ(result, c.result);
        out.Expect(Widen(c.written));
        EXPECT_EQ(stop, c.source.data() + c.source.size()) << "encoders read all input";
    }
}

// ---------------------------------------------------------------------------------------
// Decoders

enum class Target { Latin1, UTF16, UTF32 };

// One decoder call: start is where decoding begins in the padded text, length how many bytes from
// there it may read, destSize the room in units.
struct DecodeCase {
    const char* what;
    Bytes bytes;
    ptrdiff_t start;
    uint32_t length;
    uint32_t destSize;
    int32_t result;
    std::vector<uint32_t> written;
    ptrdiff_t stop = kLeftAlone;      // offset from the first byte; Latin-1 reports none
    uint32_t hookResult = kUnmapped;  // Latin-1 only
};

// What a decoder call gave: its result, the units it wrote and the stop offset.
struct DecodeOutcome {
    int32_t result;
    std::vector<uint32_t> written;
    ptrdiff_t stop;
};

// Runs one decoder into a guarded output; stop starts at a padding position, so an untouched stop
// is told apart from one the decoder set. The written field returned is the expected vector, since
// Expect has already compared the output with it.
template <typename Unit>
DecodeOutcome RunDecoder(Target target, const Padded& text, ptrdiff_t start, uint32_t length,
                         uint32_t destSize, const std::vector<uint32_t>& expected,
                         struct Hook* hook) {
    Output<Unit> out(destSize);
    const char* stop = text.at(-Padded::kPad);
    const char* sentinel = stop;
    int32_t result = 0;
    switch (target) {
        case Target::Latin1:
            result = UTF8ToLatin1(text.at(start), length, reinterpret_cast<uint8_t*>(out.data()),
                                  destSize, hook);
            break;
        case Target::UTF16:
            result = UTF8ToUTF16(text.at(start), length, reinterpret_cast<uint16_t*>(out.data()),
                                 destSize, &stop);
            break;
        case Target::UTF32:
            result = UTF8ToUTF32(text.at(start), length, reinterpret_cast<uint32_t*>(out.data()),
                                 destSize, &stop);
            break;
    }
    out.Expect(expected);
    return {result, expected, stop == sentinel ? kLeftAlone : text.offsetOf(stop)};
}

// Only Latin-1 rows get a hook; the stop offset is compared only for UTF-16 and UTF-32, as the
// Latin-1 decoder takes no stop pointer.
void CheckDecodeTable(Target target, const std::vector<DecodeCase>& cases) {
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Padded text(c.bytes);
        HookLog log([&](uint32_t) { return c.hookResult; });
        DecodeOutcome outcome;
        if (target == Target::Latin1) {
            outcome = RunDecoder<uint8_t>(target, text, c.start, c.length, c.destSize, c.written,
                                          RowHook(log, c.hookResult));
        } else if (target == Target::UTF16) {
            outcome = RunDecoder<uint16_t>(target, text, c.start, c.length, c.destSize, c.written,
                                           nullptr);
        } else {
            outcome = RunDecoder<uint32_t>(target, text, c.start, c.length, c.destSize, c.written,
                                           nullptr);
        }
        EXPECT_EQ(outcome.result, c.result);
        if (target != Target::Latin1) {
            EXPECT_EQ(outcome.stop, c.stop);
        }
    }
}

// Characters above 0xFF become 0xBF, after the hook if there is one, so E9 and 20AC both map to
// A4. -1 means the output is full, the input ends inside a character, or no lead is found when
// starting on a trail; -2 a trail byte where a character begins or a non-trail byte inside one; -3
// an invalid lead. A start inside a character skips to the next one.
TEST(UTF8ToLatin1, Table) {
    CheckDecodeTable(
        Target::Latin1,
        {
            {"beyond Latin-1",
             {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC},
             0,
             6,
             8,
             3,
             {0x41, 0xE9, 0xBF}},
            {"output full", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, 0, 6, 1, -1, {0x41}},
            {"trail byte where a character begins", {0x41, 0x80, 0x42}, 0, 3, 8, -2, {0x41}},
            {"invalid lead", {0x41, 0xFF}, 0, 2, 8, -3, {0x41}},
            {"input ends inside a character", {0x41, 0xC3, 0xA9}, 0, 2, 8, -1, {0x41}},
            {"not a trail byte", {0x41, 0xC3, 0x41}, 0, 3, 8, -2, {0x41}},
            {"above the last code point", {0xF4, 0x90, 0x80, 0x80}, 0, 4, 8, 1, {0xBF}},
            {"boundary of Latin-1", {0xC3, 0xBF, 0xC4, 0x80}, 0, 4, 8, 2, {0xFF, 0xBF}},
            {"start inside a character", {0xC3, 0xA9, 0x41}, 1, 2, 8, 1, {0x41}},
            {"resynchronisation fails", {0x41, 0x41, 0x41, 0x80, 0x42}, 3, 2, 8, -1, {}},
            {"empty", {0x41}, 0, 0, 8, 0, {}},
            {"ASCII run cut by the output", Bytes(20, 0x61), 0, 20, 9, -1,
             std::vector<uint32_t>(9, 0x61)},
            {"hook maps beyond Latin-1",
             {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC},
             0,
             6,
             8,
             3,
             {0x41, 0xA4, 0xA4},
             kLeftAlone,
             0xA4},
            {"hook without an entry maps nothing",
             {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC},
             0,
             6,
             8,
             3,
             {0x41, 0xE9, 0xBF},
             kLeftAlone,
             kNoEntry},
        });
}

// Results count bytes, two per unit. A pair needs room for both units or neither is written.
// Starting on a trail byte resumes at the next whole character and may decode bytes before the
// start, as C3 A9 61 80 from offset 3 writes 61 and then stops with -2 on the 80. Errors match the
// Latin-1 decoder, and the stop offset is set only on success.
TEST(UTF8ToUTF16, Table) {
    CheckDecodeTable(
        Target::UTF16,
        {
            {"pair", {0x41, 0xF0, 0x9F, 0x98, 0x80}, 0, 5, 3, 6, {0x0041, 0xD83D, 0xDE00}, 5},
            {"no room for the pair", {0x41, 0xF0, 0x9F, 0x98, 0x80}, 0, 5, 2, -1, {0x0041}},
            {"start inside a character", {0xC3, 0xA9, 0x41}, 1, 2, 4, 2, {0x0041}, 3},
            {"start inside, nothing after it", {0xE2, 0x82, 0xAC}, 1, 2, 4, 0, {}, 3},
            {"start inside, cut by the end", {0xE2, 0x82, 0xAC}, 1, 1, 4, 0, {}, 2},
            // Decoding may begin before the start; the start's trail byte then stops it.
            {"decoding begins before the start", {0xC3, 0xA9, 0x61, 0x80}, 3, 1, 4, -2, {0x61}},
            {"too many trail bytes", {0xC3, 0x80, 0x80, 0x80, 0x80, 0x41}, 2, 4, 4, -1, {}},
            {"resynchronisation fails", {0x41, 0x41, 0x41, 0x80}, 3, 1, 4, -1, {}},
            {"input ends inside a character", {0x41, 0xC3, 0xA9}, 0, 2, 4, -1, {0x0041}},
            {"full while trail bytes are read", {0xC3, 0xA9}, 0, 2, 0, -1, {}},
            {"ASCII with no room", {0x41}, 0, 1, 0, -1, {}},
            {"trail byte where a character begins", {0x41, 0x80}, 0, 2, 4, -2, {0x0041}},
            {"invalid lead", {0x41, 0xFF}, 0, 2, 4, -3, {0x0041}},
            {"not a trail byte", {0xE2, 0x41}, 0, 2, 4, -2, {}},
            {"above the last code point", {0xF4, 0x90, 0x80, 0x80}, 0, 4, 4, 2, {0xFFFD}, 4},
            {"surrogate value passes", {0xED, 0xA0, 0x80}, 0, 3, 4, 2, {0xD800}, 3},
            {"last code point", {0xF4, 0x8F, 0xBF, 0xBF}, 0, 4, 2, 4, {0xDBFF, 0xDFFF}, 4},
            {"empty", {0x80}, 0, 0, 4, 0, {}, 0},
        });
}

// UTF-32 reports errors differently: a non-trail byte inside a character gives -3, and a full
// output found while trail bytes remain gives -2, checked before the end of the input, so 41 C3 A9
// with two bytes and one unit gives -2, not -1. A full output at a single byte still gives -1.
TEST(UTF8ToUTF32, Table) {
    CheckDecodeTable(
        Target::UTF32,
        {
            {"euro sign", {0xE2, 0x82, 0xAC}, 0, 3, 2, 4, {0x20AC}, 3},
            {"not a trail byte", {0xE2, 0x41}, 0, 2, 2, -3, {}},
            {"full while trail bytes are read", {0xC3, 0xA9}, 0, 2, 0, -2, {}},
            {"full after a character", {0x41, 0xC3, 0xA9}, 0, 3, 1, -2, {0x41}},
            {"ASCII with no room", {0x41}, 0, 1, 0, -1, {}},
            {"input ends inside a character", {0x41, 0xC3, 0xA9}, 0, 2, 4, -1, {0x41}},
            {"full output checked before the input end", {0x41, 0xC3, 0xA9}, 0, 2, 1, -2, {0x41}},
            {"trail byte where a character begins", {0x41, 0x80}, 0, 2, 4, -2, {0x41}},
            {"invalid lead", {0x41, 0xF8, 0x80}, 0, 3, 4, -3, {0x41}},
            {"above the last code point", {0xF7, 0xBF, 0xBF, 0xBF}, 0, 4, 1, 4, {0xFFFD}, 4},
            {"start inside a character", {0xF0, 0x9F, 0x98, 0x80, 0x41}, 3, 2, 4, 4, {0x41}, 5},
            {"resynchronisation fails", {0x80, 0x80, 0x80, 0x80}, 3, 1, 4, -1, {}},
            {"empty", {0x41}, 0, 0, 0, 0, {}, 0},
        });
}

// Every first byte, followed by the trail bytes it announces, by one too few (the input
// ends inside it) and by a byte that is not a trail byte.
TEST(BufferDecoders, EveryFirstByte) {
    // For every target and lead: the bytes lead 80 80 80 41, cut to the whole character and to one
    // byte less, and a second input where 41 follows the lead.
    const Target targets[] = {Target::Latin1, Target::UTF16, Target::UTF32};
    for (Target target : targets) {
        for (int lead = 0; lead < 0x100; ++lead) {
            SCOPED_TRACE(::testing::Message()
                         << "target " << static_cast<int>(target) << " lead " << lead);
            int trails = reference::UTF8TrailsAfter(static_cast<uint8_t>(lead));
            Bytes bytes{static_cast<uint8_t>(lead), 0x80, 0x80, 0x80, 0x41};
            Padded text(bytes);
            auto run = [&](uint32_t length, const std::vector<uint32_t>& expected) {
                if (target == Target::Latin1) {
                    return RunDecoder<uint8_t>(target, text, 0, length, 4, expected, nullptr);
                }
                if (target == Target::UTF16) {
                    return RunDecoder<uint16_t>(target, text, 0, length, 4, expected, nullptr);
                }
                return RunDecoder<uint32_t>(target, text, 0, length, 4, expected, nullptr);
            };
            // Bytes per output unit, since the results count bytes.
            int unitBytes = target == Target::Latin1 ? 1 : target == Target::UTF16 ? 2 : 4;

            uint32_t whole = static_cast<uint32_t>(1 + trails);
            if (lead < 0x80) {
                EXPECT_EQ(run(whole, {static_cast<uint32_t>(lead)}).result, unitBytes);
            } else if (lead < 0xC0) {  // no lead byte before it
                EXPECT_EQ(run(whole, {}).result, -1);
            } else if (lead >= 0xF8) {
                EXPECT_EQ(run(whole, {}).result, -3);
            } else {
                // The trails are all 80, so the value is the lead's payload shifted into place: E2
                // has mask 0x0F and gives 2 << 12 = 0x2000, which is 0xBF in Latin-1 and one unit
                // in UTF-16 and UTF-32. Above 0xFFFF the low surrogate is 0xDC00 because the low
                // ten bits are zero; F1 gives 0x40000 and a high unit of 0xD800 + 0xC0.
                uint32_t value = (lead & (0x7F >> (trails + 1))) << (6 * trails);
                std::vector<uint32_t> expected{value};
                if (target == Target::Latin1) {
                    expected = {value <= 0xFF ? value : 0xBF};
                } else if (value > 0x10FFFF) {
                    expected = {0xFFFD};
                } else if (target == Target::UTF16 && value >= 0x10000) {
                    expected = {0xD800 + ((value - 0x10000) >> 10), 0xDC00};
                }
                DecodeOutcome outcome = run(whole, expected);
                EXPECT_EQ(outcome.result, static_cast<int32_t>(expected.size()) * unitBytes);
                if (target != Target::Latin1) {
                    EXPECT_EQ(outcome.stop, whole);
                }

                EXPECT_EQ(run(whole - 1, {}).result, -1) << "input ends inside";
                // 41 where the first trail is due breaks the sequence: -3 for UTF-32, -2 for the
                // others.
                Padded broken(Bytes{static_cast<uint8_t>(lead), 0x41, 0x80, 0x80});
                DecodeOutcome brokenOutcome =
                    target == Target::Latin1
                        ? RunDecoder<uint8_t>(target, broken, 0, 4, 4, {}, nullptr)
                    : target == Target::UTF16
                        ? RunDecoder<uint16_t>(target, broken, 0, 4, 4, {}, nullptr)
                        : RunDecoder<uint32_t>(target, broken, 0, 4, 4, {}, nullptr);
                EXPECT_EQ(brokenOutcome.result, target == Target::UTF32 ? -3 : -2);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The map hook

TEST(MapHook, Latin1ToUTF8CallsOncePerCharacterInOrder) {
    // Adding 0x100 moves each mapped character into the two-byte range: 0x80 becomes 0x180,
    // written C6 80, E9 becomes C7 A9 and FF becomes C7 BF, while 41, 00 and 7F are not passed to
    // the hook and are copied, nine bytes in all.
    HookLog log([](uint32_t value) { return value + 0x100; });
    const Bytes source{0x41, 0x80, 0xE9, 0x00, 0x7F, 0xFF};
    Output<uint8_t> out(16);
    int32_t result = Latin1ToUTF8(source.data(), static_cast<uint32_t>(source.size()),
                                  reinterpret_cast<char*>(out.data()), out.size(), &log.hook);
    EXPECT_EQ(result, 9);
    out.Expect(Widen({0x41, 0xC6, 0x80, 0xC7, 0xA9, 0x00, 0x7F, 0xC7, 0xBF}));
    ASSERT_EQ(log.calls.size(), 3u);
    const uint32_t expected[] = {0x80, 0xE9, 0xFF};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.calls[i].hook, &log.hook);
        EXPECT_EQ(log.calls[i].variable, expected[i]) << "the object holds the character";
        EXPECT_EQ(log.calls[i].message, expected[i]) << "the message is the value itself";
    }
}

// One byte of room: the hook is still called for every byte of 0x80 and above, E7 after the output
// filled included, and never for 41.
TEST(MapHook, Latin1ToUTF8CallsEvenWhenTheOutputIsFull) {
    HookLog log([](uint32_t value) { return value; });
    const Bytes source{0xE9, 0xE8, 0x41, 0xE7};
    Output<uint8_t> out(1);
    EXPECT_EQ(Latin1ToUTF8(source.data(), 4, reinterpret_cast<char*>(out.data()), 1, &log.hook),
              -1);
    EXPECT_EQ(log.Values(), (std::vector<uint32_t>{0xE9, 0xE8, 0xE7}));
}

// Decoded in order: 41; C2 80 gives 0x80; C3 A9 gives E9; 42; E2 82 AC gives 0x20AC, mapped to A4;
// F0 9F 98 80 gives 0x1F600, left as is and written as BF; then the stray 80 ends it, so the final
// C3 A9 is never decoded and never reaches the hook.
TEST(MapHook, UTF8ToLatin1CallsForEveryDecodedCharacterUpToAnError) {
    HookLog log([](uint32_t value) { return value == 0x20AC ? 0xA4 : value; });
    const Bytes source{0x41, 0xC2, 0x80, 0xC3, 0xA9, 0x42, 0xE2, 0x82,
                       0xAC, 0xF0, 0x9F, 0x98, 0x80, 0x80, 0xC3, 0xA9};
    Padded text(source);
    Output<uint8_t> out(16);
    int32_t result = UTF8ToLatin1(text.at(0), static_cast<uint32_t>(source.size()), out.data(),
                                  out.size(), &log.hook);
    EXPECT_EQ(result, -2) << "the stray 80 stops it";
    out.Expect({0x41, 0x80, 0xE9, 0x42, 0xA4, 0xBF});
    EXPECT_EQ(log.Values(), (std::vector<uint32_t>{0x80, 0xE9, 0x20AC, 0x1F600}));
    for (const auto& call : log.calls) EXPECT_EQ(call.message, call.variable);
}

// The hook also sees E8, the character that no longer fits.
TEST(MapHook, UTF8ToLatin1CallsForTheCharacterThatFindsNoRoom) {
    HookLog log([](uint32_t value) { return value; });
    const Bytes source{0xC3, 0xA9, 0xC3, 0xA8};
    Padded text(source);
    Output<uint8_t> out(1);
    EXPECT_EQ(UTF8ToLatin1(text.at(0), 4, out.data(), 1, &log.hook), -1);
    out.Expect({0xE9});
    EXPECT_EQ(log.Values(), (std::vector<uint32_t>{0xE9, 0xE8}));
}

// The hook receives 0x110000 as decoded, not a replacement, and its answer 0x5A is what is
// written.
TEST(MapHook, UTF8ToLatin1GivesTheHookTheValueAboveTheLastCodePoint) {
    HookLog log([](uint32_t) { return 0x5A; });
    Padded text({0xF4, 0x90, 0x80, 0x80});
    Output<uint8_t> out(4);
    EXPECT_EQ(UTF8ToLatin1(text.at(0), 4, out.data(), 4, &log.hook), 1);
    out.Expect({0x5A});
    EXPECT_EQ(log.Values(), (std::vector<uint32_t>{0x110000}));
}

// ---------------------------------------------------------------------------------------
// Random text: reference conversions, round trips, chunks

// Valid text: code points of every length, surrogates left out so that UTF-16 gives
// back the same code points.
std::vector<uint32_t> RandomCodePoints(std::mt19937& random, size_t count) {
    // Cases 0 and 1 make ASCII two draws in five; two-, three- and four-byte values take one in
    // five each. A surrogate draw is dropped and drawn again, so count values come back, none of
    // them a surrogate.
    std::vector<uint32_t> cps;
    while (cps.size() < count) {
        uint32_t cp;
        switch (random() % 5) {
            case 0:
            case 1:
                cp = random() % 0x80;
                break;
            case 2:
                cp = 0x80 + random() % (0x800 - 0x80);
                break;
            case 3:
                cp = 0x800 + random() % (0x10000 - 0x800);
                break;
            default:
                cp = 0x10000 + random() % (0x110000 - 0x10000);
                break;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        cps.push_back(cp);
    }
    return cps;
}

Bytes EncodeUTF8(const std::vector<uint32_t>& cps) {
    Bytes bytes;
    for (uint32_t cp : cps) AppendUTF8(bytes, cp);
    return bytes;
}

// UTF-8 with damage: ASCII runs long enough for word-sized steps, valid characters of
// every length, stray trail bytes, invalid leads, characters cut short.
Bytes RandomDamagedUTF8(std::mt19937& random, size_t pieces) {
    // Each piece is one of: a run of up to 39 printable ASCII bytes, two chances in eight; a valid
    // character, three in eight, one in sixteen of them replaced by a value from 0x110000 up; a
    // non-ASCII character cut to between one byte and all of its bytes, one in eight; or one
    // random byte, two in eight.
    Bytes bytes;
    for (size_t i = 0; i < pieces; ++i) {
        switch (random() % 8) {
            case 0:
            case 1: {
                size_t run = random() % 40;
                for (size_t k = 0; k < run; ++k) bytes.push_back(0x20 + random() % 0x5F);
                break;
            }
            case 2:
            case 3:
            case 4: {
                std::vector<uint32_t> cps = RandomCodePoints(random, 1);
                if (random() % 16 == 0) cps[0] = 0x110000 + random() % 0xF0000;
                AppendUTF8(bytes, cps[0]);
                break;
            }
            case 5: {
                Bytes one;
                AppendUTF8(one, 0x80 + random() % 0x10FF80);
                one.resize(1 + random() % one.size());
                bytes.insert(bytes.end(), one.begin(), one.end());
                break;
            }
            default:
                bytes.push_back(static_cast<uint8_t>(random()));
                break;
        }
    }
    return bytes;
}

// The decoders as the algorithm states them, one byte at a time.
DecodeOutcome ReferenceDecode(Target target, const uint8_t* source, uint32_t length,
                              uint32_t destSize, const std::function<uint32_t(uint32_t)>* map,
                              std::vector<uint32_t>* hookCalls) {
    // Follows the rules the tables above show, byte by byte. An empty input succeeds with stop 0
    // without reading any byte.
    DecodeOutcome outcome{0, {}, kLeftAlone};
    if (length == 0) return {0, {}, 0};
    const uint8_t* p = source;
    const uint8_t* end = source + length;
    // Starting on a trail byte: scan back up to three bytes, past ASCII and trails alike, for a
    // byte of C0 or above; p -= back; ++p then lands just after that lead, and the trails from
    // there are skipped, a fourth one failing. C3 A9 61 80 from the 80: back reaches 3 at C3, p
    // lands on A9, skips it and stops at 61.
    if (reference::IsUTF8Trail(*p)) {
        int back = 1;
        while (back <= 3 && p[-back] < 0xC0) ++back;
        if (back > 3) return {-1, {}, kLeftAlone};
        p -= back;
        ++p;
        int trails = 0;
        while (p < end && reference::IsUTF8Trail(*p)) {
            if (++trails == 4) return {-1, {}, kLeftAlone};
            ++p;
        }
    }
    std::vector<uint32_t>& out = outcome.written;
    while (p < end) {
        uint8_t b = *p++;
        uint32_t v = b;
        if (b >= 0x80) {
            if (b < 0xC0) return {-2, out, kLeftAlone};
            if (b >= 0xF8) return {-3, out, kLeftAlone};
            // n is the number of trails the lead announces, and the mask keeps its payload: 5, 4
            // or 3 bits.
            int n = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
            v = b & (n == 1 ? 0x1F : n == 2 ? 0x0F : 0x07);
            for (int i = 0; i < n; ++i) {
                // Order matters inside the trail loop: a full output is checked first for UTF-16
                // and UTF-32, giving -1 and -2 respectively, then the end of the input, then the
                // byte itself. Latin-1 does not check room here, only once the character is
                // complete.
                if (target != Target::Latin1 && out.size() == destSize) {
                    return {target == Target::UTF16 ? -1 : -2, out, kLeftAlone};
                }
                if (p == end) return {-1, out, kLeftAlone};
                if (!reference::IsUTF8Trail(*p))
                    return {target == Target::UTF32 ? -3 : -2, out, kLeftAlone};
                v = v << 6 | (*p++ & 0x3F);
            }
        }
        // Latin-1 calls the hook before checking room, so the character that finds no room still
        // reaches the hook, then replaces anything above 0xFF with 0xBF.
        if (target == Target::Latin1) {
            if (v >= 0x80 && map) {
                hookCalls->push_back(v);
                v = (*map)(v);
            }
            if (out.size() == destSize) return {-1, out, kLeftAlone};
            out.push_back(v <= 0xFF ? v : 0xBF);
            continue;
        }
        // Beyond the code space the value is replaced; the tables expect 0xFFFD for such values.
        v = ReplaceBeyondCodeSpace(v);
        uint16_t units[2] = {};
        size_t need = target == Target::UTF16 ? reference::WriteUTF16(v, units) : 1;
        // A pair that does not fit whole writes neither unit and gives -1.
        if (destSize - out.size() < need) return {-1, out, kLeftAlone};
        if (target == Target::UTF16) {
            out.insert(out.end(), units, units + need);
        } else {
            out.push_back(v);
        }
    }
    int unitBytes = target == Target::Latin1 ? 1 : target == Target::UTF16 ? 2 : 4;
    // Success gives the bytes written and the offset just past the last byte read, which is the
    // whole input.
    return {static_cast<int32_t>(out.size()) * unitBytes, out, p - source};
}

// Runs the library decoder into a plain buffer of exactly destSize units, without guards; stop
// starts at the address of a string literal, outside the input, so an untouched stop maps to
// kLeftAlone.
DecodeOutcome LibraryDecode(Target target, const uint8_t* source, uint32_t length,
                            uint32_t destSize, struct Hook* hook) {
    const char* text = reinterpret_cast<const char*>(source);
    const char* sentinel = "";
    const char* stop = sentinel;
    std::vector<uint32_t> written;
    int32_t result = 0;
    if (target == Target::Latin1) {
        std::vector<uint8_t> out(destSize);
        result = UTF8ToLatin1(text, length, out.data(), destSize, hook);
        written.assign(out.begin(), out.end());
    } else if (target == Target::UTF16) {
        std::vector<uint16_t> out(destSize);
        result = UTF8ToUTF16(text, length, out.data(), destSize, &stop);
        written.assign(out.begin(), out.end());
    } else {
        std::vector<uint32_t> out(destSize);
        result = UTF8ToUTF32(text, length, out.data(), destSize, &stop);
        written = out;
    }
    return {result, written, stop == sentinel ? kLeftAlone : stop - text};
}

TEST(BufferDecoders, AgreeWithTheReferenceOnRandomInput) {
    // A fixed seed makes every round reproducible.
    std::mt19937 random(20180420);
    const Target targets[] = {Target::Latin1, Target::UTF16, Target::UTF32};
    for (int round = 0; round < 600; ++round) {
        Bytes bytes = RandomDamagedUTF8(random, 1 + random() % 12);
        Padded text(bytes);
        // Half of the rounds start at 0; the rest start anywhere up to the end, where the length
        // is 0. A start on a trail byte lets both decoders look back into earlier bytes or the
        // padding.
        ptrdiff_t start = bytes.empty() ? 0 : random() % (bytes.size() + 1);
        if (random() % 2) start = 0;
        uint32_t length = static_cast<uint32_t>(bytes.size() - start);
        // Room from none to two units more than the bytes to read, so both full and roomy outputs
        // occur.
        uint32_t destSize = static_cast<uint32_t>(random() % (length + 3));
        const uint8_t* source = reinterpret_cast<const uint8_t*>(text.at(start));
        std::function<uint32_t(uint32_t)> map = [](uint32_t v) { return v * 7 % 0x300; };
        for (Target target : targets) {
            SCOPED_TRACE(::testing::Message()
                         << Hex(bytes) << " from " << start << " into " << destSize << ", target "
                         << static_cast<int>(target));
            // The hook draw happens only for Latin-1, so changing the targets changes the random
            // sequence of later rounds.
            bool hooked = target == Target::Latin1 && random() % 2;
            HookLog log(map);
            std::vector<uint32_t> referenceCalls;
            DecodeOutcome expected = ReferenceDecode(target, source, length, destSize,
                                                     hooked ? &map : nullptr, &referenceCalls);
            DecodeOutcome actual =
                LibraryDecode(target, source, length, destSize, hooked ? &log.hook : nullptr);
            ASSERT_EQ(actual.result, expected.result);
            // The library buffer holds destSize units; only the prefix the reference wrote is
            // compared.
            actual.written.resize(expected.written.size());
            ASSERT_EQ(actual.written, expected.written);
            if (target != Target::Latin1) {
                ASSERT_EQ(actual.stop, expected.stop);
            }
            // For unhooked calls both lists are empty.
            ASSERT_EQ(log.Values(), referenceCalls);
        }
    }
}

// Each input is up to nine runs, each of up to 29 bytes drawn either from ASCII only or from all
// 256 values, converted into room for zero up to twice the length plus one.
TEST(Latin1ToUTF8, AgreesWithTheReferenceOnRandomInput) {
    std::mt19937 random(1007);
    for (int round = 0; round < 400; ++round) {
        Bytes source;
        size_t pieces = random() % 10;
        for (size_t i = 0; i < pieces; ++i) {
            size_t run = random() % 30;
            uint32_t top = random() % 2 ? 0x80 : 0x100;
            for (size_t k = 0; k < run; ++k) source.push_back(random() % top);
        }
        uint32_t destSize = static_cast<uint32_t>(random() % (2 * source.size() + 2));
        bool hooked = random() % 2;
        // Multiples of three grow by 0x1234: 0x81 becomes 0x92C34, inside the code space, and 0xFF
        // becomes 0x1221CC, beyond it and so replaced.
        std::function<uint32_t(uint32_t)> map = [](uint32_t v) {
            return v % 3 == 0 ? v * 0x1234 : v;  // some beyond the last code point
        };

        Bytes expected;
        std::vector<uint32_t> expectedCalls;
        bool dropped = false;
        // The expected output keeps every byte that fits, even part of a character, and notes
        // whether any byte was dropped, which makes the result -1.
        for (uint8_t byte : source) {
            uint32_t value = byte;
            if (value >= 0x80 && hooked) {
                expectedCalls.push_back(value);
                value = map(value);
            }
            Bytes encoded;
            AppendUTF8(encoded, ReplaceBeyondCodeSpace(value));
            for (uint8_t b : encoded) {
                if (expected.size() < destSize) {
                    expected.push_back(b);
                } else {
                    dropped = true;
                }
            }
        }

        SCOPED_TRACE(::testing::Message() << Hex(source) << " into " << destSize);
        HookLog log(map);
        Output<uint8_t> out(destSize);
        int32_t result = Latin1ToUTF8(source.data(), static_cast<uint32_t>(source.size()),
                                      reinterpret_cast<char*>(out.data()), destSize,
                                      hooked ? &log.hook : nullptr);
        ASSERT_EQ(result, dropped ? -1 : static_cast<int32_t>(expected.size()));
        out.Expect(Widen(expected));
        ASSERT_EQ(log.Values(), expectedCalls);
    }
}

// Valid text must survive UTF-8 to UTF-16 and back, and UTF-8 to UTF-32 and back, byte for byte,
// with every stop at the end of its input.
TEST(RoundTrip, UTF8ThroughUTF16AndUTF32) {
    std::mt19937 random(42);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint32_t> cps = RandomCodePoints(random, random() % 200);
        Bytes utf8 = EncodeUTF8(cps);
        Padded text(utf8);
        uint32_t length = static_cast<uint32_t>(utf8.size());

        // Two units per code point is room for any text; the result in bytes, halved, is the
        // number of units actually used.
        std::vector<uint16_t> utf16(2 * cps.size());
        const char* stop = nullptr;
        int32_t units = UTF8ToUTF16(text.at(0), length, utf16.data(),
                                    static_cast<uint32_t>(utf16.size()), &stop);
        ASSERT_GE(units, 0);
        ASSERT_EQ(stop, text.at(length));
        utf16.resize(units / 2);

        // The buffer for the way back is exactly as large as the original text, so the result must
        // equal its length exactly.
        Bytes back(utf8.size());
        const uint16_t* stop16 = nullptr;
        ASSERT_EQ(UTF16ToUTF8(utf16.data(), static_cast<uint32_t>(utf16.size()),
                              reinterpret_cast<char*>(back.data()),
                              static_cast<uint32_t>(back.size()), &stop16),
                  static_cast<int32_t>(length));
        ASSERT_EQ(back, utf8);
        ASSERT_EQ(stop16, utf16.data() + utf16.size());

        // One value per code point, so the result is four bytes times the count.
        std::vector<uint32_t> utf32(cps.size());
        ASSERT_EQ(UTF8ToUTF32(text.at(0), length, utf32.data(), static_cast<uint32_t>(utf32.size()),
                              &stop),
                  static_cast<int32_t>(4 * cps.size()));
        ASSERT_EQ(utf32, cps);

        // Zeroed so bytes left from the UTF-16 round cannot pass for UTF-32's output.
        std::fill(back.begin(), back.end(), 0);
        ASSERT_EQ(UTF32ToUTF8(utf32.data(), static_cast<uint32_t>(utf32.size()),
                              reinterpret_cast<char*>(back.data()),
                              static_cast<uint32_t>(back.size()), nullptr),
                  static_cast<int32_t>(length));
        ASSERT_EQ(back, utf8);
    }
}

TEST(RoundTrip, Latin1ThroughUTF8) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Bytes latin1(random() % 300);
        for (uint8_t& byte : latin1) byte = static_cast<uint8_t>(random());
        uint32_t length = static_cast<uint32_t>(latin1.size());
        // Each Latin-1 byte takes at most two UTF-8 bytes, so twice the length is always room
        // enough, and the result is at least the length.
        std::vector<char> utf8(2 * latin1.size());
        int32_t bytes = Latin1ToUTF8(latin1.data(), length, utf8.data(),
                                     static_cast<uint32_t>(utf8.size()), nullptr);
        ASSERT_GE(bytes, static_cast<int32_t>(length));
        Padded text(Bytes(utf8.begin(), utf8.begin() + bytes));
        Bytes back(latin1.size());
        // Decoding back gets exactly one byte of room per original byte.
        ASSERT_EQ(
            UTF8ToLatin1(text.at(0), static_cast<uint32_t>(bytes), back.data(), length, nullptr),
            static_cast<int32_t>(length));
        ASSERT_EQ(back, latin1);
    }
}

// Decodes `utf8` in random pieces, each resuming where the previous one stopped. A piece
// may end inside a character: the decoder must then answer -1 and leave the stop position
// alone, and the piece is tried again, cut back to the start of that character. Pieces
// are at least 4 bytes long, so the shorter one still holds a whole character.
// `decode(from, length, unitsDone, stop)` converts one piece into the output after the
// units done; a decoder that reports no stop position leaves `stop` as it is.
template <typename Decode>
void DecodeInPieces(std::mt19937& random, const Bytes& utf8, uint32_t unitBytes, bool reportsStop,
                    size_t* units, size_t* retries, Decode decode) {
    Padded text(utf8);
    const char* const sentinel = text.at(-Padded::kPad);
    // A position past the end of the text counts as no trail, so the last piece never retries.
    auto isTrail = [&](size_t at) { return at < utf8.size() && reference::IsUTF8Trail(utf8[at]); };
    *units = 0;
    for (size_t at = 0; at < utf8.size();) {
        // Pieces run 4 to 17 bytes, cut at the end of the text.
        size_t end = std::min(utf8.size(), at + 4 + random() % 14);
        const char* stop = sentinel;
        int32_t result = decode(text.at(at), static_cast<uint32_t>(end - at), *units, &stop);
        // A piece that stops before a trail byte cuts a character: after the checks, end moves
        // back over the trails to the character's lead, and the piece is decoded again.
        if (isTrail(end)) {
            ASSERT_EQ(result, -1) << "piece " << at << ".." << end << " ends inside a character";
            ASSERT_EQ(stop, sentinel);
            while (isTrail(end)) --end;
            ++*retries;
            result = decode(text.at(at), static_cast<uint32_t>(end - at), *units, &stop);
        }
        ASSERT_GE(result, 0) << "piece " << at << ".." << end;
        // UTF-16 and UTF-32 must report the stop at the piece's end; the result, counted in bytes,
        // is turned into units for the next piece's offset.
        if (reportsStop) {
            ASSERT_EQ(stop, text.at(end));
        }
        *units += result / unitBytes;
        at = end;
    }
}

// The input cut into random pieces that each resume where the previous one stopped.
TEST(RoundTrip, InChunks) {
    std::mt19937 random(99);
    // Pieces of 1 to 17 units, never more than remain.
    auto chunk = [&](size_t remaining) { return std::min(remaining, 1 + random() % 17); };
    size_t retries = 0;
    for (int round = 0; round < 100; ++round) {
        std::vector<uint32_t> cps = RandomCodePoints(random, random() % 150);
        Bytes utf8 = EncodeUTF8(cps);

        std::vector<uint16_t> utf16(2 * cps.size());
        size_t units = 0;
        ASSERT_NO_FATAL_FAILURE(
            DecodeInPieces(random, utf8, 2, true, &units, &retries,
                           [&](const char* from, uint32_t length, size_t done, const char** stop) {
                               return UTF8ToUTF16(from, length, utf16.data() + done,
                                                  static_cast<uint32_t>(utf16.size() - done), stop);
                           }));
        // The UTF-16 buffer has two units per code point, and each one below 0x10000 uses only
        // one, so the units used are the buffer size less that count: 5 code points with 3 below
        // 0x10000 take 10 - 3 = 7 units.
        ASSERT_EQ(units, utf16.size() - std::count_if(cps.begin(), cps.end(),
                                                      [](uint32_t cp) { return cp < 0x10000; }));

        std::vector<uint32_t> utf32(cps.size());
        size_t values = 0;
        ASSERT_NO_FATAL_FAILURE(
            DecodeInPieces(random, utf8, 4, true, &values, &retries,
                           [&](const char* from, uint32_t length, size_t done, const char** stop) {
                               return UTF8ToUTF32(from, length, utf32.data() + done,
                                                  static_cast<uint32_t>(utf32.size() - done), stop);
                           }));
        ASSERT_EQ(values, cps.size());
        ASSERT_EQ(utf32, cps);

        // UTF-16 back to UTF-8; a piece that ends on a high surrogate leaves it for the next.
        utf16.resize(units);
        Bytes back(utf8.size());
        size_t unit = 0;
        size_t written = 0;
        while (unit < utf16.size()) {
            size_t count = chunk(utf16.size() - unit);
            // A one-unit piece that happens to be a high surrogate would make no progress, so a
            // one-unit piece is widened to two or three units whenever more remain.
            if (count == 1 && unit + 1 < utf16.size()) count = 2 + random() % 2;
            count = std::min(count, utf16.size() - unit);
            const uint16_t* stop = nullptr;
            int32_t result = UTF16ToUTF8(utf16.data() + unit, static_cast<uint32_t>(count),
                                         reinterpret_cast<char*>(back.data() + written),
                                         static_cast<uint32_t>(back.size() - written), &stop);
            ASSERT_GE(result, 0);
            ASSERT_GT(stop, utf16.data() + unit) << "no progress";
            const uint16_t* expectedStop = utf16.data() + unit + count;
            // A piece that ends on a high surrogate stops one unit early, and the next piece
            // starts on it.
            if (utf16[unit + count - 1] >= 0xD800 && utf16[unit + count - 1] <= 0xDBFF) {
                --expectedStop;
            }
            ASSERT_EQ(stop, expectedStop);
            unit = stop - utf16.data();
            written += result;
        }
        ASSERT_EQ(back, utf8);

        // UTF-32 to UTF-8.
        std::fill(back.begin(), back.end(), 0);
        written = 0;
        // UTF-32 pieces never split a character, so each stop is the piece's end.
        for (size_t value = 0; value < cps.size();) {
            size_t count = chunk(cps.size() - value);
            const uint32_t* stop = nullptr;
            int32_t result = UTF32ToUTF8(cps.data() + value, static_cast<uint32_t>(count),
                                         reinterpret_cast<char*>(back.data() + written),
                                         static_cast<uint32_t>(back.size() - written), &stop);
            ASSERT_GE(result, 0);
            ASSERT_EQ(stop, cps.data() + value + count);
            value += count;
            written += result;
        }
        ASSERT_EQ(back, utf8);

        // Latin-1 to UTF-8 and back.
        Bytes latin1(cps.size());
        for (uint8_t& byte : latin1) byte = static_cast<uint8_t>(random());
        Bytes wide(2 * latin1.size());
        written = 0;
        for (size_t byte = 0; byte < latin1.size();) {
            size_t count = chunk(latin1.size() - byte);
            int32_t result = Latin1ToUTF8(latin1.data() + byte, static_cast<uint32_t>(count),
                                          reinterpret_cast<char*>(wide.data() + written),
                                          static_cast<uint32_t>(wide.size() - written), nullptr);
            ASSERT_GE(result, 0);
            byte += count;
            written += result;
        }
        wide.resize(written);
        Bytes narrow(latin1.size());
        size_t narrowed = 0;
        ASSERT_NO_FATAL_FAILURE(DecodeInPieces(
            random, wide, 1, false, &narrowed, &retries,
            [&](const char* from, uint32_t length, size_t done, const char**) {
                return UTF8ToLatin1(from, length, narrow.data() + done,
                                    static_cast<uint32_t>(narrow.size() - done), nullptr);
            }));
        ASSERT_EQ(narrowed, latin1.size());
        ASSERT_EQ(narrow, latin1);
    }
    // The count spans every round and decoder; at least one cut-back retry must have happened for
    // that path to have been tested.
    EXPECT_GT(retries, 0u) << "no piece ended inside a character";
}

// Output overwrites the input in place: each value takes at most four UTF-8 bytes, so the bytes
// for the first i values fit in the 4 × i bytes those values occupied.
TEST(UTF32ToUTF8, ConvertsInPlace) {
    std::mt19937 random(5);
    for (int round = 0; round < 100; ++round) {
        std::vector<uint32_t> cps = RandomCodePoints(random, random() % 100);
        // In a third of the rounds one value becomes 0x110000, which the expected bytes replace.
        if (!cps.empty() && random() % 3 == 0) cps[random() % cps.size()] = 0x110000;
        Bytes expected;
        for (uint32_t cp : cps) AppendUTF8(expected, ReplaceBeyondCodeSpace(cp));

        std::vector<uint32_t> buffer = cps;
        char* bytes = reinterpret_cast<char*>(buffer.data());
        const uint32_t* stop = nullptr;
        ASSERT_EQ(UTF32ToUTF8(buffer.data(), static_cast<uint32_t>(buffer.size()), bytes,
                              static_cast<uint32_t>(4 * buffer.size()), &stop),
                  static_cast<int32_t>(expected.size()));
        ASSERT_EQ(stop, buffer.data() + buffer.size());
        ASSERT_EQ(Bytes(bytes, bytes + expected.size()), expected);
    }
}

// Inputs and outputs that end exactly at the end of their allocation: any read or write
// past them is an overrun for the sanitizer build.
TEST(BufferEnds, NothingIsReadOrWrittenPastTheEnd) {
    // Inputs: a cut three-byte character, a lone lead, a cut four-byte character, 23 ASCII bytes,
    // and a whole two-byte character ending the text.
    for (const Bytes& bytes : {Bytes{0x41, 0xE2, 0x82}, Bytes{0xC3}, Bytes{0x41, 0xF0, 0x9F, 0x98},
                               Bytes(23, 0x41), Bytes{0x41, 0x42, 0xC3, 0xA9}}) {
        SCOPED_TRACE(Hex(bytes));
        Exact text(bytes);
        // Only the ASCII run and the input ending in C3 A9 are whole; the others end inside a
        // character.
        bool whole = bytes.size() == 23 || bytes.back() == 0xA9;
        // Output room is exactly one unit per character: 23 for the run, 3 otherwise, which for 41
        // 42 C3 A9 is its three characters.
        uint32_t chars = bytes.size() == 23 ? 23 : 3;
        auto latin1 = std::make_unique<uint8_t[]>(chars);
        auto utf16 = std::make_unique<uint16_t[]>(chars);
        auto utf32 = std::make_unique<uint32_t[]>(chars);
        EXPECT_EQ(UTF8ToLatin1(text.text(), text.size(), latin1.get(), chars, nullptr) >= 0, whole);
        EXPECT_EQ(UTF8ToUTF16(text.text(), text.size(), utf16.get(), chars, nullptr) >= 0, whole);
        EXPECT_EQ(UTF8ToUTF32(text.text(), text.size(), utf32.get(), chars, nullptr) >= 0, whole);
        // UTF-16 results count bytes: 46 for the run, 6 for 41 42 C3 A9, and -1 for a text that
        // ends inside a character.
        EXPECT_EQ(UTF8ToUTF16(text.text(), text.size(), utf16.get(), chars, nullptr),
                  whole ? static_cast<int32_t>(2 * chars) : -1);

        // Starting on the last byte: a trail byte resynchronises within the input only.
        const char* last = text.end() - 1;
        const char* stop = nullptr;
        int32_t result = UTF8ToUTF32(last, 1, utf32.get(), chars, &stop);
        // A last byte that is a trail looks back for its lead, skips the trails to the end and
        // converts nothing: 0 with the stop at end(). A last byte that is not a trail is not
        // checked here.
        if (reference::IsUTF8Trail(bytes.back())) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(stop, text.end());
        }
    }

    Exact latin1({0x41, 0xE9, 0xFF});
    auto utf8 = std::make_unique<char[]>(5);
    // Three Latin-1 bytes need five UTF-8 bytes; with five of room all fit, with four the result
    // is -1.
    EXPECT_EQ(Latin1ToUTF8(latin1.data(), 3, utf8.get(), 5, nullptr), 5);
    EXPECT_EQ(Latin1ToUTF8(latin1.data(), 3, utf8.get(), 4, nullptr), -1);

    auto units = std::make_unique<uint16_t[]>(3);
    units[0] = 0x41;
    units[1] = 0x42;
    units[2] = 0xD83D;
    const uint16_t* stop16 = nullptr;
    // The trailing high surrogate is left unread, so two bytes are written and the stop lies on
    // it.
    EXPECT_EQ(UTF16ToUTF8(units.get(), 3, utf8.get(), 5, &stop16), 2);
    EXPECT_EQ(stop16, units.get() + 2);

    auto values = std::make_unique<uint32_t[]>(2);
    values[0] = 0x1F600;
    values[1] = 0x41;
    // U+1F600 takes four bytes and 41 one, filling the five exactly.
    EXPECT_EQ(UTF32ToUTF8(values.get(), 2, utf8.get(), 5, nullptr), 5);
}

TEST(BufferEnds, EmptyInputTouchesNothing) {
    // The byte 80 would start a look-back if it were read; with length 0 it must not be.
    const char* source = "\x80";
    const char* stop = source;
    // With no input the stop is set to the source pointer as given, here null, so stop changes
    // from source to nullptr.
    EXPECT_EQ(UTF8ToUTF16(nullptr, 0, nullptr, 0, &stop), 0);
    EXPECT_EQ(stop, nullptr);
    EXPECT_EQ(UTF8ToUTF32(source, 0, nullptr, 0, &stop), 0);
    EXPECT_EQ(stop, source);
    EXPECT_EQ(UTF8ToLatin1(source, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(Latin1ToUTF8(nullptr, 0, nullptr, 0, nullptr), 0);
    const uint16_t units[1] = {0xD83D};
    const uint16_t* stop16 = nullptr;
    EXPECT_EQ(UTF16ToUTF8(units, 0, nullptr, 0, &stop16), 0);
    // The high surrogate is not read either, and the stop stays at the start of the units.
    EXPECT_EQ(stop16, units);
    const uint32_t values[1] = {0x41};
    const uint32_t* stop32 = nullptr;
    EXPECT_EQ(UTF32ToUTF8(values, 0, nullptr, 0, &stop32), 0);
    EXPECT_EQ(stop32, values);
}

}  // namespace
