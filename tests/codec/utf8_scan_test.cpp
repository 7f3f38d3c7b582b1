// The strict check and repair of UTF-8: counts, first offsets and repaired bytes of
// hand-made damage, the same answers however the text is cut into pieces, and agreement
// with the brute-force reference on random text.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/codec/codec_test_support.h"
#include "tests/reference/utf8_strict.h"
#include "tests/reference/utf8_subparts.h"

namespace {

using codec_test::Bytes;
using codec_test::Exact;
using codec_test::Hex;

// The value a first-offset holds when nothing is ill-formed. The "empty" and "ASCII" cases expect
// it, and the null-pointer test shows UTF8CountIllFormed writes it for an empty input.
constexpr uint64_t kNone = UINT64_MAX;

// In every entry of kCases, illFormed equals the number of U+FFFD in repaired. For example, "FE
// and FF" has a count of 2 and R(2), because each damaged stretch becomes exactly one replacement
// character.
struct ScanCase {
    const char* what;
    Bytes bytes;
    uint64_t illFormed;
    // Byte offset of the first ill-formed byte, counted from the start of the whole text. In
    // "trail bytes between letters" it is 1, the 0x80 after the leading 'A'.
    uint64_t first;
    Bytes repaired;
};

// U+FFFD as written by a repair.
Bytes R(int times = 1) {
    // Builds `times` copies of the three bytes EF BF BD. R() gives one copy, and R(0) gives an
    // empty vector.
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), {0xEF, 0xBF, 0xBD});
    return out;
}
// Takes the left side by value and appends to that copy. This lets table entries chain pieces such
// as Bytes{0x41} + R(2) + Bytes{0x42} without changing any operand.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Trace of "the standard's mixture": 61 stays. F1 80 80 is a four-byte start cut by E1 and gives
// one R. E1 80 is cut by C2 and gives one R. C2 is cut by 62 and gives one R. 62 stays. The lone
// 80 gives one R. 63 stays. 80 and BF give one R each. 64 stays. That is six replacements, and the
// first damage is at offset 1.
const ScanCase kCases[] = {
    {"empty", {}, 0, kNone, {}},
    {"ASCII", {0x41, 0x00, 0x7F}, 0, kNone, {0x41, 0x00, 0x7F}},
    {"each form at its edges",
     {0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80, 0xEF, 0xBF,
      0xBF, 0xF0, 0x90, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBF},
     0,
     kNone,
     {0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80, 0xEF, 0xBF,
      0xBF, 0xF0, 0x90, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBF}},
    {"lead and trail, then ASCII", {0xE1, 0x80, 0x41}, 1, 0, R() + Bytes{0x41}},
    {"lone trail byte", {0x80}, 1, 0, R()},
    {"trail bytes between letters", {0x41, 0x80, 0xBF, 0x42}, 2, 1, Bytes{0x41} + R(2) + Bytes{0x42}},
    {"overlong '.' in two bytes", {0xC0, 0xAE}, 2, 0, R(2)},
    {"overlong '.' in three bytes", {0xE0, 0x80, 0xAE}, 3, 0, R(3)},
    {"overlong '.' in four bytes", {0xF0, 0x80, 0x80, 0xAE}, 4, 0, R(4)},
    {"overlong '/'", {0xC0, 0xAF}, 2, 0, R(2)},
    {"overlong '/' in three bytes", {0xE0, 0x80, 0xAF}, 3, 0, R(3)},
    {"overlong '<'", {0xC0, 0xBC}, 2, 0, R(2)},
    {"overlong NUL", {0xC0, 0x80}, 2, 0, R(2)},
    {"overlong U+007F", {0xC1, 0xBF}, 2, 0, R(2)},
    {"overlong U+07FF", {0xE0, 0x9F, 0xBF}, 3, 0, R(3)},
    {"overlong U+FFFF", {0xF0, 0x8F, 0xBF, 0xBF}, 4, 0, R(4)},
    {"five-byte form", {0xF8, 0x88, 0x80, 0x80, 0x80}, 5, 0, R(5)},
    {"six-byte form", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 6, 0, R(6)},
    {"FE and FF", {0x41, 0xFE, 0xFF, 0x42}, 2, 1, Bytes{0x41} + R(2) + Bytes{0x42}},
    {"two-byte lead at the end", {0x41, 0xC3}, 1, 1, Bytes{0x41} + R()},
    {"three-byte lead and trail at the end", {0xE1, 0x80}, 1, 0, R()},
    {"four-byte character cut at the end", {0x41, 0xF0, 0x9F, 0x98}, 1, 1, Bytes{0x41} + R()},
    {"last code point cut at the end", {0xF4, 0x8F, 0xBF}, 1, 0, R()},
    {"four-byte character broken by ASCII", {0xF0, 0x9F, 0x41}, 1, 0, R() + Bytes{0x41}},
    {"lead broken by a lead", {0xC2, 0xC3, 0xA9}, 1, 0, R() + Bytes{0xC3, 0xA9}},
    {"high surrogate", {0xED, 0xA0, 0x80}, 3, 0, R(3)},
    {"last low surrogate", {0xED, 0xBF, 0xBF}, 3, 0, R(3)},
    {"surrogate pair", {0xED, 0xA0, 0xBD, 0xED, 0xB2, 0xA9}, 6, 0, R(6)},
    {"just above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, 4, 0, R(4)},
    {"lead F5", {0xF5, 0x80, 0x80, 0x80}, 4, 0, R(4)},
    {"largest four-byte value", {0xF7, 0xBF, 0xBF, 0xBF}, 4, 0, R(4)},
    {"the standard's mixture",
     {0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64},
     6,
     1,
     Bytes{0x61} + R(3) + Bytes{0x62} + R() + Bytes{0x63} + R(2) + Bytes{0x64}},
    {"well-formed around damage",
     {0xC3, 0xA9, 0xED, 0xA0, 0x80, 0xE2, 0x82, 0xAC, 0xC0, 0x80, 0xF0, 0x9F, 0x98, 0x80},
     5,
     2,
     Bytes{0xC3, 0xA9} + R(3) + Bytes{0xE2, 0x82, 0xAC} + R(2) + Bytes{0xF0, 0x9F, 0x98, 0x80}},
};

// Lets gtest name a failing parameter by its label and hex bytes instead of dumping the struct's
// raw memory.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.what << ": " << Hex(c.bytes);
}

// What one scan of a text in pieces found.
struct Outcome {
    uint64_t illFormed;
    uint64_t first;
    // Total bytes the scanner has consumed across all pieces. It must equal the text's length.
    uint64_t offset;
    Bytes repaired;

    // The defaulted comparison covers all four fields, so one ASSERT_EQ checks the count, first
    // offset, byte total and repaired bytes together.
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.illFormed << " at " << o.first << " of " << o.offset << ": " << Hex(o.repaired);
}

// The text checked, then repaired, piece by piece, each piece an exact heap block and
// each destination exactly the size the header promises, so the sanitizers see any
// access outside either. The check and the repair must agree.
Outcome InPieces(const Bytes& text, const std::vector<size_t>& cuts) {
    // Two independent scans are fed the same pieces, one only checking and one repairing. At the
    // end their counts and first offsets must match.
    UTF8Scan check, repair;
    // Each scan is started before any piece is given to it. The order is Begin, then each piece in
    // turn, then End once.
    UTF8ScanBegin(&check);
    UTF8ScanBegin(&repair);
    Bytes repaired;
    size_t from = 0;
    // Runs cuts.size() + 1 times, and the last piece always runs to the end of the text. Cuts must
    // be nondecreasing and no larger than the size. For example, cuts {2, 5} on seven bytes give
    // the pieces [0,2), [2,5) and [5,7). Equal cuts give empty pieces.
    for (size_t i = 0; i <= cuts.size(); ++i) {
        size_t to = i < cuts.size() ? cuts[i] : text.size();
        // Copies the piece into a heap block of exactly its length, so the sanitizers catch any
        // read past its end.
        Exact piece(Bytes(text.begin() + from, text.begin() + to));
        UTF8ScanCheck(&check, piece.text(), piece.size());
        // Allows three output bytes for each byte of the piece plus three more bytes' worth. This
        // covers bytes held over from an earlier piece that are written out with this one. A
        // one-byte piece gets twelve bytes.
        std::unique_ptr<char[]> dest(new char[3 * (piece.size() + 3)]);
        size_t written = UTF8ScanRepair(&repair, piece.text(), piece.size(), dest.get());
        repaired.insert(repaired.end(), dest.get(), dest.get() + written);
        from = to;
    }
    // The end of a scan writes at most one U+FFFD, for a character still cut when the text stops,
    // so three bytes suffice.
    std::unique_ptr<char[]> last(new char[3]);
    // The check scan is ended with no destination. It writes nothing and returns 0 even when it
    // counts a cut character.
    EXPECT_EQ(UTF8ScanEnd(&check, nullptr), 0u);
    size_t written = UTF8ScanEnd(&repair, last.get());
    repaired.insert(repaired.end(), last.get(), last.get() + written);
    EXPECT_EQ(check.illFormed, repair.illFormed);
    EXPECT_EQ(check.firstIllFormed, repair.firstIllFormed);
    // The check scan's offset must account for every byte of every piece, empty pieces included.
    EXPECT_EQ(check.offset, text.size());
    return {repair.illFormed, repair.firstIllFormed, repair.offset, repaired};
}

class ScanCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanCases, WholeTextAtOnce) {
    const ScanCase& c = GetParam();
    Exact text(c.bytes);
    // Starts at 0 rather than kNone, so a case expecting kNone proves the function actually wrote
    // it.
    uint64_t first = 0;
    EXPECT_EQ(UTF8CountIllFormed(text.text(), text.size(), &first), c.illFormed);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(UTF8CountIllFormed(text.text(), text.size(), nullptr), c.illFormed);

    // Each input byte yields at most one three-byte replacement, so three times the length always
    // suffices.
    std::unique_ptr<char[]> dest(new char[3 * c.bytes.size() + 1]);
    UTF8Scan scan;
    size_t written = UTF8Repair(text.text(), text.size(), dest.get(), &scan);
    // Compared as hex strings so that a failure prints readable bytes.
    EXPECT_EQ(Hex(reinterpret_cast<const uint8_t*>(dest.get()), written), Hex(c.repaired));
    EXPECT_EQ(scan.illFormed, c.illFormed);
    EXPECT_EQ(scan.firstIllFormed, c.first);
    // With no scan to fill, the repair still returns the number of bytes it wrote.
    EXPECT_EQ(UTF8Repair(text.text(), text.size(), dest.get(), nullptr), c.repaired.size());
}

TEST_P(ScanCases, EverySplitIntoTwoOrThreePiecesGivesTheWholeAnswer) {
    const ScanCase& c = GetParam();
    // The one-call answer, with the byte total equal to the length, which every split must
    // reproduce.
    const Outcome whole{c.illFormed, c.first, c.bytes.size(), c.repaired};
    const size_t n = c.bytes.size();
    // Both loops include n, and j starts at i, so empty first, middle and last pieces are all
    // tried. For n = 3 that is 4 two-piece splits and 10 three-piece splits.
    for (size_t i = 0; i <= n; ++i) {
        ASSERT_EQ(InPieces(c.bytes, {i}), whole) << "cut at " << i;
        for (size_t j = i; j <= n; ++j) {
            ASSERT_EQ(InPieces(c.bytes, {i, j}), whole) << "cut at " << i << " and " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, ScanCases, ::testing::ValuesIn(kCases));

// Whole characters of every length, well-formed or not, and odd bytes, so that every
// kind of subpart meets every other.
Bytes RandomText(std::mt19937& random, size_t length) {
    // Mixes well-formed characters, the first and last values of some forms, lone bytes that can
    // never start a character, and two-byte prefixes that are cut or out of range.
    static const Bytes kPieces[] = {
        {0x41}, {0x7F}, {0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xF0, 0x9F, 0x98, 0x80},
        {0xED, 0x9F, 0xBF}, {0xF4, 0x8F, 0xBF, 0xBF}, {0x80}, {0xBF}, {0xC0}, {0xC1},
        {0xC2}, {0xE0}, {0xE0, 0x9F}, {0xE0, 0xA0}, {0xED}, {0xED, 0xA0}, {0xF0, 0x8F},
        {0xF0, 0x90}, {0xF4, 0x90}, {0xF5}, {0xF8}, {0xFF},
    };
    Bytes out;
    while (out.size() < length) {
        const Bytes& piece = kPieces[random() % std::size(kPieces)];
        out.insert(out.end(), piece.begin(), piece.end());
    }
    // Truncating the last piece can leave the text ending partway through a character.
    out.resize(length);
    return out;
}

TEST(UTF8Scan, AgreesWithTheReferenceOnRandomText) {
    // A fixed seed makes every round repeatable from run to run.
    std::mt19937 random(41);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 39 bytes.
        Bytes text = RandomText(random, random() % 40);
        reference::SubpartFindings expected =
            reference::FindSubparts(text.data(), text.size());
        // Cross-checks the two reference routines against each other: a zero count must mean the
        // strict check accepts the text.
        ASSERT_EQ(expected.count == 0, reference::IsStrictUTF8(text.data(), text.size()));
        std::vector<size_t> cuts;
        if (!text.empty()) {
            // Both cuts lie in [0, size - 1]. They are sorted below because InPieces needs
            // nondecreasing cuts.
            cuts = {random() % text.size(), random() % text.size()};
            if (cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
        }
        Outcome got = InPieces(text, cuts);
        ASSERT_EQ(got, (Outcome{expected.count, expected.first, text.size(), expected.repaired}))
            << Hex(text);
        // The repair is well-formed, and a well-formed text is its own repair.
        ASSERT_TRUE(reference::IsStrictUTF8(got.repaired.data(), got.repaired.size()));
        // Scans the repaired bytes as one piece and expects them back unchanged.
        ASSERT_EQ(InPieces(got.repaired, {}).repaired, got.repaired);
    }
}

// Long texts, so that the block check meets damage at every place in a block: the
// answers must be the reference's however the text is cut.
TEST(UTF8Scan, LongTextWithDamageAnywhere) {
    // A fixed seed, separate from the random-text test, so both tests are repeatable.
    std::mt19937 random(42);
    Bytes clean;
    // One character of each length from one to four bytes, so damage lands on leads and trails of
    // every form.
    const Bytes letters[] = {{0x61}, {0xD0, 0xB4}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80}};
    while (clean.size() < 400) {
        const Bytes& piece = letters[random() % 4];
        clean.insert(clean.end(), piece.begin(), piece.end());
    }
    // Every seventh byte position is damaged in turn, each time starting from a fresh copy of the
    // clean text.
    for (size_t at = 0; at < clean.size(); at += 7) {
        Bytes text = clean;
        // Gives a byte from 0x80 to 0xFF. Depending on where it lands, it becomes a stray trail
        // byte, a new lead or a byte that can never appear.
        text[at] = static_cast<uint8_t>(0x80 + random() % 0x80);
        reference::SubpartFindings expected = reference::FindSubparts(text.data(), text.size());
        const Outcome want{expected.count, expected.first, text.size(), expected.repaired};
        ASSERT_EQ(InPieces(text, {}), want) << "damage at " << at;
        // Puts the damaged byte last in the middle piece. At 14, the cuts are 7 and 15. At 0, the
        // cuts are 0 and 1, so the first piece is empty.
        ASSERT_EQ(InPieces(text, {at / 2, at + 1}), want) << "damage at " << at;
    }
}

TEST(UTF8Scan, NullPointersAndEmptyPieces) {
    uint64_t first = 0;
    // A null pointer with length 0 counts nothing and still sets the first offset to kNone.
    EXPECT_EQ(UTF8CountIllFormed(nullptr, 0, &first), 0u);
    EXPECT_EQ(first, kNone);
    char dest[3];
    // Repairing nothing writes nothing, even with a null source.
    EXPECT_EQ(UTF8Repair(nullptr, 0, dest, nullptr), 0u);

    // An empty piece between the two halves of a character changes nothing.
    UTF8Scan scan;
    UTF8ScanBegin(&scan);
    UTF8ScanCheck(&scan, "\xE2\x82", 2);
    UTF8ScanCheck(&scan, nullptr, 0);
    UTF8ScanCheck(&scan, "\xAC", 1);
    EXPECT_EQ(UTF8ScanEnd(&scan, nullptr), 0u);
    EXPECT_EQ(scan.illFormed, 0u);
    // Three bytes consumed in total, with the character completed across the empty piece.
    EXPECT_EQ(scan.offset, 3u);

    // A null scan is refused without a crash.
    UTF8ScanBegin(nullptr);
    UTF8ScanCheck(nullptr, "A", 1);
    EXPECT_EQ(UTF8ScanRepair(nullptr, "A", 1, dest), 0u);
    EXPECT_EQ(UTF8ScanEnd(nullptr, dest), 0u);
}

// After the end, the scan holds nothing cut: ending twice counts the cut character once.
TEST(UTF8Scan, EndCountsACutCharacterOnce) {
    UTF8Scan scan;
    UTF8ScanBegin(&scan);
    UTF8ScanCheck(&scan, "ab\xF0\x9F", 4);
    // The pending F0 9F is not yet counted, because a later piece could still complete it.
    EXPECT_EQ(scan.illFormed, 0u);
    char dest[3];
    // Ending writes one U+FFFD (three bytes) for the cut character, which starts at offset 2.
    EXPECT_EQ(UTF8ScanEnd(&scan, dest), 3u);
    EXPECT_EQ(scan.illFormed, 1u);
    EXPECT_EQ(scan.firstIllFormed, 2u);
    // A second end finds nothing pending, writes nothing and leaves the count at 1.
    EXPECT_EQ(UTF8ScanEnd(&scan, dest), 0u);
    EXPECT_EQ(scan.illFormed, 1u);
}

}  // namespace
