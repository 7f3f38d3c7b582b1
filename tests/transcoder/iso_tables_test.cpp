// The ISO-8859 tables against Python's codecs and against the tables as they were typed by
// hand, and the map hooks as the library calls them.
#include "tools/transcoder/iso_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/reference/utf8_encode.h"
#include "tests/transcoder/hand_typed_iso_tables.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/transcoder/iso_hooks.h"

namespace {

constexpr uint32_t kParts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16};

// What the reference file says of one byte of one part; -1 for a byte the part leaves
// undefined.
struct ReferenceRow {
    uint32_t part;
    uint32_t byte;
    int32_t codePoint;
};

std::vector<ReferenceRow> ReadReference() {
    std::vector<ReferenceRow> rows;
    std::ifstream file(TRANSCODER_TEST_DATA "/iso8859_reference.txt");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        uint32_t part = 0;
        std::string byte;
        std::string codePoint;
        if (!(fields >> part >> byte >> codePoint)) continue;
        rows.push_back(
            {part, static_cast<uint32_t>(std::stoul(byte, nullptr, 16)),
             codePoint == "-" ? -1 : static_cast<int32_t>(std::stol(codePoint, nullptr, 16))});
    }
    return rows;
}

// The bytes a part leaves without a character.
std::set<uint32_t> Bytes(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    std::set<uint32_t> bytes;
    for (auto [first, last] : ranges) {
        for (uint32_t b = first; b <= last; ++b) bytes.insert(b);
    }
    return bytes;
}

const std::map<uint32_t, std::set<uint32_t>>& UndefinedBytes() {
    static const std::map<uint32_t, std::set<uint32_t>> undefined = {
        {3, Bytes({{0xA5, 0xA5},
                   {0xAE, 0xAE},
                   {0xBE, 0xBE},
                   {0xC3, 0xC3},
                   {0xD0, 0xD0},
                   {0xE3, 0xE3},
                   {0xF0, 0xF0}})},
        {6, Bytes({{0xA1, 0xA3},
                   {0xA5, 0xAB},
                   {0xAE, 0xBA},
                   {0xBC, 0xBE},
                   {0xC0, 0xC0},
                   {0xDB, 0xDF},
                   {0xF3, 0xFF}})},
        {7, Bytes({{0xAE, 0xAE}, {0xD2, 0xD2}, {0xFF, 0xFF}})},
        {8, Bytes({{0xA1, 0xA1}, {0xBF, 0xDE}, {0xFB, 0xFC}, {0xFF, 0xFF}})},
        {11, Bytes({{0xDB, 0xDE}, {0xFC, 0xFF}})},
    };
    return undefined;
}

TEST(IsoTables, EveryByteAgreesWithPythonCodecs) {
    const std::vector<ReferenceRow> rows = ReadReference();
    ASSERT_EQ(rows.size(), std::size(kParts) * kIsoTableLength) << "reference file incomplete";
    for (const ReferenceRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "ISO-8859-" << row.part << " byte " << std::hex << row.byte);
        const IsoTableEntry* table = SelectIsoTable(row.part);
        ASSERT_NE(table, nullptr);
        ASSERT_GE(row.byte, 0xA1u);
        const IsoTableEntry& entry = table[row.byte - 0xA1];
        EXPECT_EQ(entry.byteValue, row.byte);
        // An undefined byte is marked as such: it reads as U+FFFD, and no code point is
        // written as it.
        const uint32_t expected = row.codePoint < 0 ? kIsoUndefined : uint32_t(row.codePoint);
        EXPECT_EQ(entry.unicodeValue, expected);
    }
}

TEST(IsoTables, UndefinedBytesAreThoseThePythonCodecsRefuse) {
    std::map<uint32_t, std::set<uint32_t>> refused;
    for (const ReferenceRow& row : ReadReference()) {
        if (row.codePoint < 0) refused[row.part].insert(row.byte);
    }
    EXPECT_EQ(refused, UndefinedBytes());
}

// The tables the build writes from the Encoding Standard's index files, and Latin-1's, hold
// exactly what was typed by hand before: every entry of every part.
TEST(IsoTables, HoldEveryEntryTypedByHand) {
    for (const hand_typed::Part& part : hand_typed::kParts) {
        const IsoTableEntry* table = SelectIsoTable(part.number);
        ASSERT_NE(table, nullptr) << part.number;
        for (uint32_t i = 0; i < kIsoTableLength; ++i) {
            SCOPED_TRACE(testing::Message() << "ISO-8859-" << part.number << " entry " << i);
            EXPECT_EQ(table[i].byteValue, part.table[i].byteValue);
            EXPECT_EQ(table[i].unicodeValue, part.table[i].unicodeValue);
        }
    }
}

TEST(IsoTables, IdentifyingRows) {
    struct Row {
        uint32_t part;
        uint16_t byte;
        uint16_t codePoint;
    };
    const Row rows[] = {
        {1, 0xA1, 0x00A1},  {1, 0xFF, 0x00FF},  {2, 0xA1, 0x0104},  {2, 0xA3, 0x0141},
        {2, 0xFF, 0x02D9},  {3, 0xA1, 0x0126},  {3, 0xA5, 0xFFFD},  {3, 0xFF, 0x02D9},
        {4, 0xA1, 0x0104},  {4, 0xA2, 0x0138},  {4, 0xFF, 0x02D9},  {5, 0xA1, 0x0401},
        {5, 0xF0, 0x2116},  {5, 0xFF, 0x045F},  {6, 0xA1, 0xFFFD},  {6, 0xAC, 0x060C},
        {6, 0xBB, 0x061B},  {6, 0xBF, 0x061F},  {6, 0xC1, 0x0621},  {6, 0xF2, 0x0652},
        {6, 0xFF, 0xFFFD},  {7, 0xA1, 0x2018},  {7, 0xA4, 0x20AC},  {7, 0xA5, 0x20AF},
        {7, 0xAA, 0x037A},  {7, 0xAE, 0xFFFD},  {7, 0xD2, 0xFFFD},  {7, 0xFE, 0x03CE},
        {7, 0xFF, 0xFFFD},  {8, 0xA1, 0xFFFD},  {8, 0xAA, 0x00D7},  {8, 0xBA, 0x00F7},
        {8, 0xDF, 0x2017},  {8, 0xE0, 0x05D0},  {8, 0xFA, 0x05EA},  {8, 0xFD, 0x200E},
        {8, 0xFE, 0x200F},  {9, 0xD0, 0x011E},  {9, 0xDD, 0x0130},  {9, 0xDE, 0x015E},
        {9, 0xF0, 0x011F},  {9, 0xFD, 0x0131},  {9, 0xFE, 0x015F},  {10, 0xA1, 0x0104},
        {10, 0xBD, 0x2015}, {10, 0xFF, 0x0138}, {11, 0xA1, 0x0E01}, {11, 0xDA, 0x0E3A},
        {11, 0xDB, 0xFFFD}, {11, 0xDF, 0x0E3F}, {11, 0xFB, 0x0E5B}, {11, 0xFC, 0xFFFD},
        {13, 0xA1, 0x201D}, {13, 0xA5, 0x201E}, {13, 0xFF, 0x2019}, {14, 0xA1, 0x1E02},
        {14, 0xA2, 0x1E03}, {14, 0xFF, 0x00FF}, {15, 0xA4, 0x20AC}, {15, 0xA6, 0x0160},
        {15, 0xA8, 0x0161}, {15, 0xB4, 0x017D}, {15, 0xB8, 0x017E}, {15, 0xBC, 0x0152},
        {15, 0xBD, 0x0153}, {15, 0xBE, 0x0178}, {16, 0xA1, 0x0104}, {16, 0xA4, 0x20AC},
        {16, 0xAA, 0x0218}, {16, 0xFF, 0x00FF},
    };
    for (const Row& row : rows) {
        const IsoTableEntry* table = SelectIsoTable(row.part);
        ASSERT_NE(table, nullptr) << row.part;
        EXPECT_EQ(table[row.byte - 0xA1].unicodeValue, row.codePoint)
            << "ISO-8859-" << row.part << " byte " << std::hex << row.byte;
    }
    // Part 1 is Latin-1 itself.
    const IsoTableEntry* latin1 = SelectIsoTable(1);
    for (uint32_t i = 0; i < kIsoTableLength; ++i) {
        EXPECT_EQ(latin1[i].unicodeValue, 0xA1 + i);
    }
}

// The byte written for what a part cannot hold: 191 only where it is the inverted
// question mark, so that the replacement never reads as a letter.
TEST(IsoTables, DefaultReplacementIsNeverALetter) {
    for (uint32_t part : kParts) {
        const IsoTableEntry* table = SelectIsoTable(part);
        const uint8_t replacement = IsoDefaultReplacement(table);
        const bool inverted = part == 1 || part == 9 || part == 15;
        EXPECT_EQ(replacement, inverted ? 0xBF : '?') << "ISO-8859-" << part;
    }
    EXPECT_EQ(IsoDefaultReplacement(nullptr), '?');
}

TEST(IsoTables, OnlyTheFifteenPartsHaveTables) {
    for (uint32_t part : {0u, 12u, 17u, 0xFFFFFFFFu}) {
        EXPECT_EQ(SelectIsoTable(part), nullptr) << part;
    }
    std::set<const IsoTableEntry*> distinct;
    for (uint32_t part : kParts) distinct.insert(SelectIsoTable(part));
    EXPECT_EQ(distinct.size(), std::size(kParts));
    EXPECT_EQ(distinct.count(nullptr), 0u);
}

TEST(IsoTables, PartNames) {
    const char* const expected[17] = {
        "Latin-1",
        "ISO-8859-1 (Western European)",
        "ISO-8859-2 (Central European)",
        "ISO-8859-3 (South European)",
        "ISO-8859-4 (North European)",
        "ISO-8859-5 (Cyrillic)",
        "ISO-8859-6 (Arabic)",
        "ISO-8859-7 (Greek)",
        "ISO-8859-8 (Hebrew)",
        "ISO-8859-9 (Turkish)",
        "ISO-8859-10 (Nordic)",
        "ISO-8859-11 (Thai)",
        "ISO-8859-12",
        "ISO-8859-13 (Baltic Rim)",
        "ISO-8859-14 (Celtic)",
        "ISO-8859-15 (Extended Western European)",
        "ISO-8859-16 (South-Eastern European)",
    };
    for (int i = 0; i < 17; ++i) EXPECT_STREQ(IsoPartNames[i], expected[i]) << i;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", c);
        text += digits;
    }
    return text;
}

// The hooks as the Transcoder hands them to the library.
class IsoMapHooks : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenOvix(4, &handle_)); }
    void TearDown() override { CloseOvix(&handle_); }

    // Single-byte text of a part to UTF-8 through the input hook.
    std::string Decode(uint32_t part, const std::string& bytes) {
        IsoMapping mapping{SelectIsoTable(part), nullptr};
        struct Hook hook;
        InitIsoMapHook(&hook, IsoToUnicodeMapChar, &mapping);
        std::string out(bytes.size() * 4, '\0');
        int32_t size =
            handle_.ovix->Latin1ToUTF8(handle_.ovix, reinterpret_cast<const uint8_t*>(bytes.data()),
                                       static_cast<uint32_t>(bytes.size()), out.data(),
                                       static_cast<uint32_t>(out.size()), &hook);
        EXPECT_GE(size, 0);
        out.resize(size < 0 ? 0 : size_t(size));
        return out;
    }

    // UTF-8 to single-byte text of a part through the output hook.
    std::string Encode(uint32_t part, const char* replacement, const std::string& utf8) {
        IsoMapping mapping{SelectIsoTable(part), replacement};
        struct Hook hook;
        InitIsoMapHook(&hook, UnicodeToIsoMapChar, &mapping);
        std::string out(utf8.size(), '\0');
        int32_t size = handle_.ovix->UTF8ToLatin1(
            handle_.ovix, utf8.data(), static_cast<uint32_t>(utf8.size()),
            reinterpret_cast<uint8_t*>(out.data()), static_cast<uint32_t>(out.size()), &hook);
        EXPECT_GE(size, 0);
        out.resize(size < 0 ? 0 : size_t(size));
        return out;
    }

    OvixHandle handle_{};
};

TEST_F(IsoMapHooks, InitPreparesADirectCall) {
    IsoMapping mapping{SelectIsoTable(2), "#"};
    struct Hook hook;
    std::memset(&hook, 0xA5, sizeof hook);
    InitIsoMapHook(&hook, UnicodeToIsoMapChar, &mapping);
    EXPECT_EQ(hook.h_MinNode.mln_Succ, nullptr);
    EXPECT_EQ(hook.h_MinNode.mln_Pred, nullptr);
    EXPECT_EQ(hook.h_Entry, &UnicodeToIsoMapChar);
    EXPECT_EQ(hook.h_SubEntry, nullptr);
    EXPECT_EQ(hook.h_Data, &mapping);
}

TEST_F(IsoMapHooks, InputBytes) {
    struct Case {
        uint32_t part;
        std::string bytes;
        std::string utf8;
    };
    std::string controls;  // 0x80..0xA0 mean the same code point in every part
    std::string controlsUTF8;
    for (int b = 0x80; b <= 0xA0; ++b) {
        controls += char(b);
        reference::AppendUTF8(controlsUTF8, static_cast<uint32_t>(b));
    }
    const Case cases[] = {
        {2, "\xA1\xB1", "\xC4\x84\xC4\x85"},
        {2, controls, controlsUTF8},
        {6, controls, controlsUTF8},
        {8, "\xC0", "\xEF\xBF\xBD"},  // undefined: U+FFFD, not U+00C0
        {15, "a\xA4z",
         "a\xE2\x82\xAC"
         "z"},                         // ASCII untouched around it
        {11, "\xFB", "\xE0\xB9\x9B"},  // the last defined Thai byte
        {5, "\xFF", "\xD1\x9F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Decode(c.part, c.bytes)), Hex(c.utf8)) << "ISO-8859-" << c.part;
    }
}

TEST_F(IsoMapHooks, OutputCodePoints) {
    struct Case {
        uint32_t part;
        const char* replacement;
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {15, nullptr, "\xE2\x82\xAC", "\xA4"},  // U+20AC
        {15, nullptr, "\xC2\xA4", "\xBF"},      // U+00A4: no entry holds it, 0xA4 is the euro
        {15, nullptr, "\xC4\x80", "\xBF"},      // U+0100: 191 is the inverted question mark here
        {15, "#", "\xC4\x80", "#"},
        {15, "#", "\xE2\x82\xAC", "\xA4"},  // a byte that fits wins over REPCHAR
        {1, "?", "\xC4\x80\xE2\x82\xAC\xF0\x9F\x98\x80", "???"},
        {1, "?", "\xC3\xA9\xC2\x80", "\xE9\x80"},       // up to U+00FF unchanged
        {1, "", "a\xC4\x80z", std::string("a\0z", 3)},  // empty REPCHAR: byte 0
        {1, "xyz", "\xC4\x80", "x"},                    // only the first byte counts
        {5, nullptr, "\xC3\xA9", "?"},                  // U+00E9 not in Cyrillic: 0xE9 is a letter
        {5, nullptr, "\xC4\x80", "?"},                  // 191 is a letter in Cyrillic
        {5, "#", "\xC3\xA9", "#"},
        {8, nullptr, "\xC3\x80", "?"},         // U+00C0: 0xC0 is undefined in Hebrew
        {9, nullptr, "\xC3\x90", "\xBF"},      // U+00D0: 0xD0 is a Turkish letter here
        {1, nullptr, "\xEF\xBF\xBD", "\xBF"},  // U+FFFD is in no part
        {6, nullptr, "\xEF\xBF\xBD", "?"},
        {1, nullptr, "\xC2\x80\xC2\xA0", "\x80\xA0"},  // the same in every part
        {5, nullptr, "\xD0\x81\xD1\x9F\xE2\x84\x96", "\xA1\xFF\xF0"},
        {8, nullptr, "\xE2\x80\x97\xE2\x80\x8E\xE2\x80\x8F", "\xDF\xFD\xFE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Encode(c.part, c.replacement, c.utf8)), Hex(c.bytes))
            << "ISO-8859-" << c.part << " REPCHAR " << (c.replacement ? c.replacement : "none");
    }
}

// An undefined byte need not come back: its own value may be a defined byte's code point
// (ISO-8859-8 0xD7 and 0xAA both stand for U+00D7, and the first entry wins).
TEST_F(IsoMapHooks, EveryDefinedByteRoundTrips) {
    for (uint32_t part : kParts) {
        std::string bytes;
        const auto undefined = UndefinedBytes().find(part);
        for (uint32_t b = 0x80; b <= 0xFF; ++b) {
            if (undefined == UndefinedBytes().end() || !undefined->second.count(b))
                bytes += char(b);
        }
        EXPECT_EQ(Hex(Encode(part, nullptr, Decode(part, bytes))), Hex(bytes))
            << "ISO-8859-" << part;
    }
}

TEST(IsoMapFunctions, ValuesOutsideTheTableAreKeptOrReplacedAndCounted) {
    IsoMapping mapping{SelectIsoTable(7), nullptr};
    struct Hook hook;
    InitIsoMapHook(&hook, IsoToUnicodeMapChar, &mapping);
    auto message = [](uint32_t value) { return reinterpret_cast<void*>(uintptr_t(value)); };
    uint32_t object = 0;
    EXPECT_EQ(IsoToUnicodeMapChar(&hook, &object, message(0xA0)), 0xA0u);
    EXPECT_EQ(IsoToUnicodeMapChar(&hook, &object, message(0xA1)), 0x2018u);
    EXPECT_EQ(IsoToUnicodeMapChar(&hook, &object, message(0xFF)), 0xFFFDu);  // undefined
    EXPECT_EQ(mapping.replaced, 1u);
    EXPECT_EQ(IsoToUnicodeMapChar(&hook, &object, message(0x100)), 0x100u);
    EXPECT_EQ(UnicodeToIsoMapChar(&hook, &object, message(0x2018)), 0xA1u);
    EXPECT_EQ(UnicodeToIsoMapChar(&hook, &object, message(0x3A9)), 0xD9u);
    EXPECT_EQ(mapping.replaced, 1u);
    EXPECT_EQ(UnicodeToIsoMapChar(&hook, &object, message(0x10FFFF)), uint32_t{'?'});
    EXPECT_EQ(UnicodeToIsoMapChar(&hook, &object, message(0xFF)), uint32_t{'?'});
    EXPECT_EQ(mapping.replaced, 3u);
}

}  // namespace
