// Every slot called by the register convention and through the main interface, with
// the same arguments on two identical sets of buffers: same results, same buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "library/frame/ovix_interface.h"
#include "platform/exec/exec.h"
#include "tools/pipeline/program/open_ovix.h"

namespace {

// Everything a call may write, free of pointers so that two copies compare bytewise.
struct Bytes {
    // The source text, written into by the in-place case conversions, UTF8Splice and
    // UTF8EraseChar; its 64 bytes are also the limit handed to the case conversions.
    char text[64];
    char other[32];
    char out[96];
    uint16_t units[16];
    uint16_t unitsOut[48];
    uint32_t values[16];
    uint32_t valuesOut[48];
    uint8_t bytes[64];
    // Counters shared by several slots: BufferInsert reads n1 and n2 as used and capacity,
    // GetCodeChart writes into n1 and n2, and UTF8CountChars fills all three.
    uint32_t n1, n2, n3;
    CodePoint cp;
};

// One set of buffers; pointers that a call stores are compared as offsets into it.
struct World {
    Bytes b;
    // Pointers that calls store live here, outside Bytes, because their raw values differ between
    // worlds; they are compared only through Offset.
    const char* position = nullptr;
    char* savePos = nullptr;
    const uint16_t* stop16 = nullptr;
    const uint32_t* stop32 = nullptr;
    uint8_t* buffer = nullptr;
    uint8_t* cursor = nullptr;
    struct BufferRecord record = {};

    // Zeroing the whole of b first makes padding and unused tails equal in every world, so the
    // memcmp of two worlds sees only what the call wrote.
    World() {
        std::memset(&b, 0, sizeof b);
        std::strcpy(b.text,
                    "Gr\xC3\xBC\xC3\x9F"
                    "e, \xC7\x85"
                    "emo \xF0\x9F\x98\x80 12 \xCE\xA9mega!");
        std::strcpy(b.other, "Gr\xC3\xBCsse");
        std::strcpy(b.out, "ab");
        // The units end in a surrogate pair, 'z' and a terminating 0; values hold the same
        // characters with 0x1F600 in place of the pair.
        const uint16_t units[] = {'A', 0xF1, 0x20AC, 0xD83D, 0xDE00, 'z', 0};
        std::memcpy(b.units, units, sizeof units);
        const uint32_t values[] = {'A', 0xF1, 0x20AC, 0x1F600, 'z', 0};
        std::memcpy(b.values, values, sizeof values);
        // Ten Latin-1 bytes plus the terminator: the 11 that Latin1ToUTF8 and DetectEncoding are
        // given.
        const char latin1[] = "Caf\xE9 na\xEFve";
        std::memcpy(b.bytes, latin1, sizeof latin1);
        buffer = b.bytes;
        cursor = b.bytes + 3;
        b.n1 = 12;  // used
        b.n2 = 40;  // capacity
        // The record describes the same buffer as the loose fields (12 used of 40, cursor at byte
        // 3), with no allocator pair.
        record = {b.bytes, 12, 40, b.bytes + 3, nullptr, nullptr};
    }
    // Copying is refused because buffer, cursor and record would still point into the source
    // world's bytes, and their offsets would no longer match.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    char* End() { return b.text + std::strlen(b.text); }
    uint32_t Length() const { return static_cast<uint32_t>(std::strlen(b.text)); }
    // Finds the first occurrence of a byte sequence, such as the lead byte of the emoji or of the
    // omega, in the text.
    char* At(const char* bytes) { return std::strstr(b.text, bytes); }
    // Where a pointer points, as an offset from the world, so that worlds compare.
    int64_t Offset(const void* p) const {
        // Null becomes INT64_MIN so that it never equals an offset. Measuring from this gives two
        // worlds at different addresses the same number for the same position.
        if (p == nullptr) return INT64_MIN;
        return static_cast<const char*>(p) - reinterpret_cast<const char*>(this);
    }
};

using Observations = std::vector<int64_t>;
using Calls = std::function<Observations(struct OvixIFace*, World&)>;

// Upper case, lower case, title case, a letter without a single-character upper form, an emoji,
// the last code point, and two values outside the code space.
const CodePoint kPoints[] = {'A', 'a', 0x1C5, 0x3A9, 0xDF, 0x1F600, 0x10FFFF, -1, 0x110000};

// One observation per point, in the order of kPoints.
Observations EachPoint(const std::function<int64_t(CodePoint)>& call) {
    Observations seen;
    for (CodePoint cp : kPoints) seen.push_back(call(cp));
    return seen;
}

// Builds the calls for a one-argument operation, running it through the given interface on every
// point.
#define POINT_TEST(name)                                              \
    [](struct OvixIFace* o, World&) {                                 \
        return EachPoint([o](CodePoint c) { return o->name(o, c); }); \
    }

// The call at index i exercises slot i of the interface, so the order here must follow the slot
// order. Index 0 and index 39 are the two operations that take a mode.
const Calls kSlots[OVIX_OPERATION_COUNT] = {
    [](struct OvixIFace* o, World&) -> Observations {
        return {o->CharConvertCase(o, 'a', CASE_UPPER)};
    },
    POINT_TEST(CharToLower),
    POINT_TEST(CharToUpper),
    POINT_TEST(CharToTitle),
    POINT_TEST(IsLetter),
    POINT_TEST(IsPunctuation),
    POINT_TEST(IsDigit),
    POINT_TEST(IsConnector),
    POINT_TEST(IsSpace),
    POINT_TEST(IsGraphic),
    POINT_TEST(IsNonSpacing),
    POINT_TEST(IsLower),
    POINT_TEST(IsUpper),
    POINT_TEST(IsTitle),
    [](struct OvixIFace* o, World&) {
        return EachPoint([o](CodePoint c) {
            // The answers for two masks are folded into one number (the first doubled plus the
            // second), so that both count in the comparison.
            return o->IsOfCategory(o, c, 0x3E) * 2 + o->IsOfCategory(o, c, 1u << 29);
        });
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // The out buffer starts as "ab", so the observation covers both the length returned and
        // any bytes past the written ones.
        return {o->Latin1ToUTF8(o, w.b.bytes, 11, w.b.out, sizeof w.b.out, nullptr)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // Writes into the upper 32 bytes of bytes and leaves the Latin-1 source in the lower half.
        return {o->UTF8ToLatin1(o, w.b.text, w.Length(), w.b.bytes + 32, 32, nullptr)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // Seven bytes hold A, ñ and € (1 + 2 + 3) but not the four of the emoji, so the six units
        // cannot all be converted and the stop pointer is compared as an offset.
        return {o->UTF16ToUTF8(o, w.b.units, 6, w.b.out, 7, &w.stop16), w.Offset(w.stop16)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF32ToUTF8(o, w.b.values, 5, w.b.out, 7, &w.stop32), w.Offset(w.stop32)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // Twelve units cover "Grüße, ǅemo " exactly, ending just before the emoji's pair.
        return {o->UTF8ToUTF16(o, w.b.text, w.Length(), w.b.unitsOut, 12, &w.position),
                w.Offset(w.position)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8ToUTF32(o, w.b.text, w.Length(), w.b.valuesOut, 48, &w.position),
                w.Offset(w.position)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8GetUTF16Char(o, w.At("\xF0"), w.End(), &w.position), w.Offset(w.position)};
    },
    [](struct OvixIFace* o, World&) -> Observations {
        // The first value holds the emoji's two units in its upper and lower halves; 0x41 holds no
        // pair.
        return {o->SurrogatePairToCodePoint(o, 0xD83DDE00), o->SurrogatePairToCodePoint(o, 0x41)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8GetCodePoint(o, w.At("\xCE"), w.End(), &w.position), w.Offset(w.position)};
    },
    [](struct OvixIFace* o, World&) -> Observations {
        Observations seen;
        // One, two and three byte units, then a high and a low surrogate.
        for (uint32_t unit : {0x41u, 0xE9u, 0x20ACu, 0xD83Du, 0xDE00u}) {
            seen.push_back(o->UTF8LengthOfUTF16Unit(o, unit));
        }
        return seen;
    },
    POINT_TEST(UTF8LengthOfCodePoint),
    [](struct OvixIFace* o, World& w) -> Observations { return {o->UTF8StrLen(o, w.b.text)}; },
    [](struct OvixIFace* o, World& w) -> Observations { return {o->UTF16StrLen(o, w.b.units)}; },
    [](struct OvixIFace* o, World& w) -> Observations { return {o->UTF32StrLen(o, w.b.values)}; },
    [](struct OvixIFace* o, World& w) -> Observations {
        // text + 2 is the lead byte of ü and text + 3 its continuation byte.
        return {o->UTF8IsCharStart(o, w.b.text + 2), o->UTF8IsCharStart(o, w.b.text + 3)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {w.Offset(o->UTF8SkipTrailBytes(o, w.b.text + 3))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // Each slot gets fresh worlds, so out is "ab" again here and the Cat slots append to it.
        o->UTF8StrCpy(o, w.b.out, w.b.other);
        return {};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        o->UTF8StrNCpy(o, w.b.out, w.b.text, 4);
        return {};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        o->UTF8StrCat(o, w.b.out, w.b.other);
        return {};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        o->UTF8StrNCat(o, w.b.out, w.b.text, 3);
        return {};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // Both orders are observed, so the sign of each answer is compared.
        return {o->UTF8StrCmp(o, w.b.text, w.b.other), o->UTF8StrCmp(o, w.b.other, w.b.text)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // Both strings begin with the same four bytes: G, r and the two of ü.
        return {o->UTF8StrNCmp(o, w.b.text, w.b.other, 3),
                o->UTF8StrNCmp(o, w.b.text, w.b.other, 4)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8StrICmp(o, w.b.text, w.b.other), o->UTF8StrICmp(o, w.b.other, w.b.text)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8StrNICmp(o, w.b.text, w.b.other, 3),
                o->UTF8StrNICmp(o, w.b.other, w.b.text, 4)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8ConvertCase(o, w.b.text, 100, w.b.text + sizeof w.b.text, CASE_UPPER)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8ToLower(o, w.b.text, 100, w.b.text + sizeof w.b.text)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // Five bytes end inside ß, whose two bytes are the fifth and sixth.
        return {o->UTF8ToUpper(o, w.b.text, 5, w.b.text + sizeof w.b.text)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8ToTitle(o, w.b.text, 100, nullptr)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {w.Offset(o->UTF8NextChar(o, w.b.text + 2))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {w.Offset(o->UTF8PrevChar(o, w.b.text + 4))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {w.Offset(o->UTF8MoveChars(o, w.b.text + 2, 3)),
                w.Offset(o->UTF8MoveChars(o, w.End(), -4))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {w.Offset(o->UTF8EraseChar(o, w.b.text + 2))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // The second call continues from savePos, and savePos is compared after both calls.
        int64_t first = w.Offset(o->UTF8StrTok(o, w.b.text, ", ", &w.savePos));
        return {first, w.Offset(o->UTF8StrTok(o, nullptr, ", ", &w.savePos)), w.Offset(w.savePos)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // The same mixed-case pattern, with case ignored and then with case respected.
        return {w.Offset(o->UTF8MatchPattern(o, w.b.text, "gR\xC3\x9C*", 1)),
                w.Offset(o->UTF8MatchPattern(o, w.b.text, "gR\xC3\x9C*", 0))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->DetectEncoding(o, w.b.bytes, w.b.bytes + 11),
                o->DetectEncoding(o, w.b.text, w.End())};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // The swaps act in place, so their effect on units and values is compared through the
        // memcmp of Bytes.
        return {o->SwapByteOrder(o, w.b.units, w.b.units + 5, ENC_UTF16BE),
                o->SwapByteOrder(o, w.b.values, w.b.values + 4, ENC_UTF32LE)};
    },
    [](struct OvixIFace* o, World&) {
        Observations seen;
        for (EncodingId id = 0; id <= 9; ++id) seen.push_back(o->BOMLength(o, id));
        return seen;
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8Columns(o, w.b.text, nullptr), o->UTF8Columns(o, w.b.text, w.b.text + 9)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8CountChars(o, w.b.text, w.b.text + 20, &w.b.n1, &w.b.n2, &w.b.n3)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8CharOffset(o, w.b.text, 5), o->UTF8CharOffset(o, w.b.text, 12)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // The upper-case needle set against the lower-case "mega" in the text, with case ignored
        // and then respected.
        return {w.Offset(o->UTF8StrStr(o, "MEGA", w.b.text, w.End(), 1)),
                w.Offset(o->UTF8StrStr(o, "MEGA", w.b.text, w.End(), 0))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {w.Offset(o->UTF8Splice(o, w.b.text + 4, w.End(), 2, "XYZ", 2))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // Only 10 bytes of out are offered for the chart's name.
        return {o->GetCodeChart(o, 0x3A9, &w.b.n1, &w.b.n2, w.b.out, 10)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8CopyChars(o, w.b.out, w.b.text, 5, 64, &w.b.n1)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {w.Offset(o->UTF8DecodeChar(o, w.b.text + 2, &w.b.cp))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {w.Offset(o->UTF8DecodeCharLoose(o, w.b.text + 3, &w.b.n1, &w.b.n2))};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        return {o->UTF8CountBetween(o, w.b.text, w.b.text + 10)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        // The literal is five bytes with its terminator, but only four are inserted in place of
        // two. That takes 12 used bytes to 14, within the capacity of 40.
        const uint8_t data[] = "WXYZ";
        return {o->BufferInsert(o, &w.buffer, &w.b.n1, &w.b.n2, &w.cursor, 2, 4, data, nullptr,
                                nullptr),
                w.Offset(w.buffer), w.Offset(w.cursor)};
    },
    [](struct OvixIFace* o, World& w) -> Observations {
        const uint8_t data[] = "WXYZ";
        // Replaces one byte by three at the record's cursor; used and capacity are observed after
        // the call.
        return {o->BufferInsertRecord(o, 1, 3, data, &w.record), w.Offset(w.record.buffer),
                w.Offset(w.record.cursor), w.record.used, w.record.capacity};
    },
};

class RegisterSlots : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        // byRegisters_.ovix is the interface whose calls go by the register convention; ovix_ is
        // the main interface of the same library, called directly.
        ASSERT_TRUE(OpenOvix(1, &byRegisters_));
        ovix_ = reinterpret_cast<struct OvixIFace*>(GetInterface(
            byRegisters_.library, OVIX_MAIN_INTERFACE_NAME, OVIX_MAIN_INTERFACE_VERSION, nullptr));
        ASSERT_NE(ovix_, nullptr);
    }
    void TearDown() override {
        if (ovix_ != nullptr) DropInterface(reinterpret_cast<struct Interface*>(ovix_));
        CloseOvix(&byRegisters_);
    }

    OvixHandle byRegisters_{};
    struct OvixIFace* ovix_ = nullptr;
};

using ServedSlots = RegisterSlots;

// Each path runs on its own fresh world. Results and stored pointers are compared as observations,
// and everything written as bytes.
TEST_P(ServedSlots, AnswerAsThroughTheInterface) {
    size_t slot = GetParam();
    World throughInterface;
    World throughRegisters;
    Observations expected = kSlots[slot](ovix_, throughInterface);
    Observations seen = kSlots[slot](byRegisters_.ovix, throughRegisters);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(std::memcmp(&throughRegisters.b, &throughInterface.b, sizeof(Bytes)), 0);
}

// Every slot except the two that take a mode, which UnservedSlots covers.
std::vector<size_t> Served() {
    std::vector<size_t> slots;
    for (size_t slot = 0; slot < OVIX_OPERATION_COUNT; ++slot) {
        if (slot != 0 && slot != 39) slots.push_back(slot);
    }
    return slots;
}

INSTANTIATE_TEST_SUITE_P(Slot, ServedSlots, ::testing::ValuesIn(Served()));

// Register callers reach these two only as a fixed 0, with the buffers left as they
// were; through the interface the same call does convert.
using UnservedSlots = RegisterSlots;

// untouched is the reference for what the register call must leave alone. Slot 0 answers 'A'
// through the interface and slot 39 upper-cases the text, so the interface path must differ from
// it in answer or in bytes.
TEST_P(UnservedSlots, AnswerZeroAndChangeNothing) {
    size_t slot = GetParam();
    World untouched;
    World throughInterface;
    World throughRegisters;
    EXPECT_EQ(kSlots[slot](byRegisters_.ovix, throughRegisters), Observations{0});
    EXPECT_EQ(std::memcmp(&throughRegisters.b, &untouched.b, sizeof(Bytes)), 0);
    bool converted = kSlots[slot](ovix_, throughInterface) != Observations{0} ||
                     std::memcmp(&throughInterface.b, &untouched.b, sizeof(Bytes)) != 0;
    EXPECT_TRUE(converted);
}

INSTANTIATE_TEST_SUITE_P(Slot, UnservedSlots, ::testing::Values(size_t{0}, size_t{39}));

}  // namespace
