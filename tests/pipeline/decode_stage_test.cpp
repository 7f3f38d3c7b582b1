// The decode stage: what it makes of every kind of source and damage, and that a text cut
// into pieces anywhere decodes to what the same text held whole does, with the same
// damage, placed alike, and the same end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/pipeline/decode/decode_stage.h"
#include "tools/pipeline/decode/decoder_walk.h"
#include "tools/pipeline/program/open_ovix.h"

namespace {

const std::string F = "\xEF\xBF\xBD";  // U+FFFD

struct Decoded {
    Status status = Status::kGoing;
    std::string text;
    Damage damage;
    uint64_t read = 0;
    bool ended = false;  // a piece said the text ends with it
};

DecodeSettings Settings(EncodingId detected, EncodingId type, DamagePolicy policy,
                        bool endAtZero = false) {
    DecodeSettings settings;
    settings.detected = detected;
    settings.type = type;
    settings.damage = policy;
    settings.endAtZero = endAtZero;
    return settings;
}

class Stage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenOvix(4, &handle_)); }
    void TearDown() override { CloseOvix(&handle_); }

    // The bytes (the mark in front, units in the machine's order) handed to the stage as a
    // source's pieces come: each piece ends where the next of `cuts` lies (an offset into
    // the bytes), what the stage leaves comes again at the front of the next, the 4 bytes
    // before a piece are the source's and zero bytes follow it; two buffers in turn, as
    // the window reads into them.
    Decoded Decode(const std::string& bytes, const DecodeSettings& settings,
                   const std::vector<size_t>& cuts = {}) {
        DecodeStage stage;
        StartDecoding(&stage, handle_.ovix, handle_.wellFormed, settings);
        size_t position = std::min<size_t>(stage.mark, bytes.size());
        std::vector<uint8_t> buffers[2];
        Decoded result;
        size_t next = 0;
        for (int turn = 0;; turn ^= 1, ++next) {
            // A piece reaches to the next place a read ended, beyond the last piece's end.
            while (next < cuts.size() && cuts[next] <= position) ++next;
            const bool last = next == cuts.size();
            const size_t end = last ? bytes.size() : cuts[next];
            std::vector<uint8_t>& buffer = buffers[turn];
            buffer.assign(16 + (end - position) + 16, 0);
            uint8_t* text = buffer.data() + 16;
            const size_t before = std::min<size_t>(position, 4);
            std::memcpy(text - before, bytes.data() + position - before, end - position + before);
            DecodedPiece decoded;
            const StageAnswer answer = DecodePiece(
                &stage, SourcePiece{text, static_cast<uint32_t>(end - position), last}, &decoded);
            result.status = answer.status;
            result.damage.Add(answer.damage);
            result.read += answer.read;
            if (!Succeeded(answer)) break;
            EXPECT_EQ(answer.written, decoded.length);
            result.text.append(reinterpret_cast<const char*>(decoded.text), decoded.length);
            if (decoded.last) {
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.text) + decoded.length, 4),
                          std::string(4, '\0'))
                    << "zero bytes follow the text's last piece";
            }
            result.ended = result.ended || decoded.last;
            if (answer.status == Status::kEnded || last) break;
            position += answer.read;
        }
        StopDecoding(&stage);
        return result;
    }

    OvixHandle handle_{};
};

struct StageCase {
    const char* label;
    std::string bytes;
    DecodeSettings settings;
    Status status;
    std::string text;  // when the status lets the text through
    uint64_t damaged;
    uint64_t firstOffset;
};

void PrintTo(const StageCase& c, std::ostream* out) {
    *out << c.label;
}

const DamagePolicy kReplace = DamagePolicy::kReplace;
const DamagePolicy kRefuse = DamagePolicy::kReplaceUnlessRefused;

// UTF-8 behind its mark with every kind of damage: an overlong form, an encoded
// surrogate, a stray trail byte close behind a character, a value beyond U+10FFFF, and a
// character that the end cuts short, which alone the library's decoder cannot pass.
const std::string kDamagedUTF8 = std::string("\xEF\xBB\xBF") + "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" +
                                 "\xC0\xAF" + "b" + "\xED\xA0\x80" + "\xC3\xA9\x80" + "d" +
                                 "\xF4\x90\x80\x80" + "c\xE2\x82";
const std::string kDamagedUTF8Text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" + F + F + "b" + F +
                                     F + F + "\xC3\xA9" + F + "d" + F + F + F + F + "c" + F;
// Behind its mark: "h", a pair, a lone high surrogate, "x", a lone low one, "y", a byte
// short of a unit.
const std::string kUTF16 = std::string("\xFF\xFEh\0\x3D\xD8\x00\xDE\x3D\xD8x\0\x00\xDCy\0z", 17);
// Behind its mark: "a", a value beyond U+10FFFF, a surrogate, "b", two bytes short of a unit.
const std::string kUTF32 =
    std::string("\xFF\xFE\0\0a\0\0\0\0\0\x11\0\0\xD8\0\0b\0\0\0\x01\x02", 22);

class StageAnswers : public Stage, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageAnswers, AreTheDecodedTextItsDamageAndWhereItBegins) {
    const StageCase& c = GetParam();
    const Decoded decoded = Decode(c.bytes, c.settings);
    EXPECT_EQ(decoded.status, c.status);
    if (Succeeded(Answer(c.status))) {
        EXPECT_EQ(decoded.text, c.text);
    }
    EXPECT_EQ(decoded.damage.count, c.damaged);
    if (c.damaged != 0) {
        EXPECT_EQ(decoded.damage.firstOffset, c.firstOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StageAnswers,
    ::testing::Values(
        StageCase{"UTF8EveryPartReplaced", kDamagedUTF8,
                  Settings(ENC_UTF8, ENC_UTF8, kReplace), Status::kEnded, kDamagedUTF8Text, 11, 13},
        StageCase{"UTF8UndecodableStops", kDamagedUTF8, Settings(ENC_UTF8, ENC_UTF8, kRefuse),
                  Status::kUndecodable, "", 0, 0},
        // What the library's decoder steps over is replaced and counted like any damage.
        StageCase{"UTF8DecodableDamageReplaced", kDamagedUTF8.substr(0, kDamagedUTF8.size() - 2),
                  Settings(ENC_UTF8, ENC_UTF8, kRefuse), Status::kEnded,
                  kDamagedUTF8Text.substr(0, kDamagedUTF8Text.size() - 3), 10, 13},
        // The decoder bounds a character found by resynchronising to 4 bytes from where it
        // began: a character of four bytes right behind a stray trail byte goes past that.
        StageCase{"FourBytesBehindAStrayTrailByte", "\xC3\xA9\x80\xF0\x9F\x98\x80",
                  Settings(ENC_UNKNOWN, ENC_UNKNOWN, kRefuse), Status::kUndecodable, "", 0, 0},
        StageCase{"StrayTrailByteFirst", "\x80\xC3\xA9", Settings(ENC_UNKNOWN, ENC_UNKNOWN, kRefuse),
                  Status::kUndecodable, "", 0, 0},
        StageCase{"StrayTrailByteFirstReplaced", "\x80\xC3\xA9",
                  Settings(ENC_UNKNOWN, ENC_UNKNOWN, kReplace), Status::kEnded, F + "\xC3\xA9", 1, 0},
        StageCase{"UTF16Surrogates", kUTF16, Settings(ENC_UTF16LE, ENC_UTF16LE, kReplace),
                  Status::kEnded, "h\xF0\x9F\x98\x80" + F + "x" + F + "y" + F, 3, 8},
        StageCase{"UTF16LoneHighSurrogateRefused", kUTF16,
                  Settings(ENC_UTF16LE, ENC_UTF16LE, kRefuse), Status::kConversionFailed, "", 0, 0},
        StageCase{"UTF16LoneLowSurrogateReplaced", std::string("\xFF\xFEh\0\x00\xDCy\0", 8),
                  Settings(ENC_UTF16LE, ENC_UTF16LE, kRefuse), Status::kEnded, "h" + F + "y", 1, 4},
        StageCase{"UTF32BeyondRangeAndSurrogate", kUTF32,
                  Settings(ENC_UTF32LE, ENC_UTF32LE, kReplace), Status::kEnded,
                  "a" + F + F + "b" + F, 3, 8},
        StageCase{"SingleBytes", "Gr\xFC\xDF", Settings(ENC_LATIN1_GUESSED, ENC_LATIN1_GUESSED, kReplace),
                  Status::kEnded, "Gr\xC3\xBC\xC3\x9F", 0, 0},
        // A marked UTF-16 text read as single bytes: its mark still goes, and the units
        // are read a byte at a time.
        StageCase{"UTF16ReadAsSingleBytes", std::string("\xFF\xFE" "A\0", 4),
                  Settings(ENC_UTF16LE, ENC_LATIN1_GUESSED, kReplace), Status::kEnded,
                  std::string("A\0", 2), 0, 0},
        // The text ends at its first zero: nothing behind it is handed on or counted.
        StageCase{"UTF8EndsAtZero", std::string("ab\xC0\xAF\0\xFF\xFE", 7),
                  Settings(ENC_UNKNOWN, ENC_UNKNOWN, kRefuse, true), Status::kEnded,
                  "ab" + F + F, 2, 2},
        StageCase{"UTF16EndsAtZeroButIsConvertedToItsEnd",
                  std::string("\xFF\xFEh\0\0\0\x3D\xD8x\0", 10),
                  Settings(ENC_UTF16LE, ENC_UTF16LE, kRefuse, true), Status::kConversionFailed,
                  "", 0, 0},
        StageCase{"UTF16EndsAtZero", std::string("\xFF\xFEh\0\0\0\x00\xDCx\0", 10),
                  Settings(ENC_UTF16LE, ENC_UTF16LE, kRefuse, true), Status::kEnded, "h", 0, 0},
        StageCase{"OnlyAMark", "\xEF\xBB\xBF", Settings(ENC_UTF8, ENC_UTF8, kReplace),
                  Status::kEnded, "", 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Whole units for a source of units, any byte for the rest: where a source's chunk may end.
std::vector<size_t> CutPlaces(const std::string& bytes, const DecodeSettings& settings,
                              uint32_t mark) {
    const size_t unit = settings.detected == ENC_UTF16LE ? 2
                        : settings.detected == ENC_UTF32LE ? 4
                                                           : 1;
    std::vector<size_t> places;
    for (size_t at = mark + unit; at < bytes.size(); at += unit) places.push_back(at);
    return places;
}

TEST_P(StageAnswers, AreTheSameForTheTextCutIntoPiecesAnywhere) {
    const StageCase& c = GetParam();
    const Decoded whole = Decode(c.bytes, c.settings);
    const uint32_t mark = handle_.ovix->BOMLength(handle_.ovix, c.settings.detected);
    const std::vector<size_t> places = CutPlaces(c.bytes, c.settings, mark);
    std::vector<std::vector<size_t>> cutSets;
    for (size_t place : places) cutSets.push_back({place});
    // Every place at once, and every other one.
    cutSets.push_back(places);
    std::vector<size_t> alternate;
    for (size_t i = 0; i < places.size(); i += 2) alternate.push_back(places[i]);
    cutSets.push_back(alternate);
    for (const std::vector<size_t>& cuts : cutSets) {
        SCOPED_TRACE(testing::Message() << "cut at " << testing::PrintToString(cuts));
        const Decoded pieces = Decode(c.bytes, c.settings, cuts);
        EXPECT_EQ(pieces.status, whole.status);
        // A text that fails has no text and no count to agree on.
        if (!Succeeded(Answer(whole.status))) continue;
        EXPECT_EQ(pieces.text, whole.text);
        EXPECT_EQ(pieces.damage.count, whole.damage.count);
        EXPECT_EQ(pieces.damage.firstOffset, whole.damage.firstOffset);
        EXPECT_EQ(pieces.ended, whole.ended);
    }
}

// Longer texts, cut every few bytes, so that pieces are left short and carried: UTF-8 with
// damage spread through it, whose stretches between damage the stage passes on as they
// are; with damage the library's decoder steps over, and with damage it cannot.
TEST_F(Stage, ALongDamagedTextDecodesAlikeInPiecesOfEverySize) {
    for (const bool undecodable : {false, true}) {
        std::string bytes;
        for (int i = 0; i < 60; ++i) {
            bytes += "word\xC3\xA9 \xE2\x82\xAC";
            if (i % 7 == 3) bytes += "\xC0\xAF";
            if (i % 13 == 8) bytes += "\xC3\xA9\x80\x80";
            if (undecodable && i == 50) bytes += "\xE2\x82";
        }
        for (const DamagePolicy policy : {kReplace, kRefuse}) {
            SCOPED_TRACE(testing::Message() << (undecodable ? "undecodable, " : "")
                                            << (policy == kRefuse ? "refused" : "replaced"));
            const DecodeSettings settings = Settings(ENC_UNKNOWN, ENC_UNKNOWN, policy);
            const Decoded whole = Decode(bytes, settings);
            ASSERT_EQ(whole.status, undecodable && policy == kRefuse ? Status::kUndecodable
                                                                      : Status::kEnded);
            for (size_t step = 1; step <= 40; ++step) {
                SCOPED_TRACE(testing::Message() << "pieces of " << step);
                std::vector<size_t> cuts;
                for (size_t at = step; at < bytes.size(); at += step) cuts.push_back(at);
                const Decoded pieces = Decode(bytes, settings, cuts);
                EXPECT_EQ(pieces.status, whole.status);
                if (!Succeeded(Answer(whole.status))) continue;
                EXPECT_NE(whole.damage.count, 0u);
                EXPECT_EQ(pieces.text, whole.text);
                EXPECT_EQ(pieces.damage.count, whole.damage.count);
                EXPECT_EQ(pieces.damage.firstOffset, whole.damage.firstOffset);
            }
        }
    }
}

// The walk of the library's decoder skips clean stretches of 4 KiB at a time: with
// damage on either side of those edges, the stage refuses exactly what a walk over the
// whole text, character by character, cannot step over.
TEST_F(Stage, RefusesWhatTheDecodersWalkOverTheWholeTextCannotPass) {
    std::string clean;
    for (int i = 0; clean.size() < 3 * 4096; ++i) clean += i % 3 ? "ab\xC3\xA9 " : "\xE2\x82\xAC\xD0\xB1";
    const char* const damages[] = {"\xC0\xAF", "\xED\xA0\x80", "\x80", "\xE2\x82", "\xFF"};
    for (const size_t edge : {size_t{4096}, size_t{8192}}) {
        for (size_t at = edge - 6; at <= edge + 6; ++at) {
            for (const char* damage : damages) {
                SCOPED_TRACE(testing::Message() << "damage " << testing::PrintToString(damage)
                                                << " at " << at);
                const std::string text = clean.substr(0, at) + damage + clean.substr(at);
                // Zeros in front and behind, which the decoder may read.
                const std::string held = std::string(8, '\0') + text + std::string(8, '\0');
                const char* position = held.data() + 8;
                const char* end = position + text.size();
                bool through = true;
                while (through && position < end) {
                    CodePoint cp = 0;
                    through = DecoderStep(handle_.ovix, &position, &cp);
                }
                const Decoded decoded =
                    Decode(text, Settings(ENC_UNKNOWN, ENC_UNKNOWN, kRefuse));
                EXPECT_EQ(decoded.status, through ? Status::kEnded : Status::kUndecodable);
            }
        }
    }
}

TEST_F(Stage, UnitsStayAsTheyAreAndAHighSurrogateWaitsForItsPartner) {
    DecodeSettings settings = Settings(ENC_UTF16LE, ENC_UTF16LE, kReplace);
    settings.target = DecodeTarget::kUnits;
    DecodeStage stage;
    StartDecoding(&stage, handle_.ovix, nullptr, settings);
    std::vector<uint8_t> buffer(32, 0);
    const uint8_t units[] = {'h', 0, 0x3D, 0xD8};
    std::memcpy(buffer.data() + 8, units, sizeof units);
    DecodedPiece decoded;
    const StageAnswer answer =
        DecodePiece(&stage, SourcePiece{buffer.data() + 8, sizeof units, false}, &decoded);
    EXPECT_EQ(answer.status, Status::kGoing);
    EXPECT_EQ(answer.read, 2u);
    EXPECT_EQ(decoded.text, buffer.data() + 8);
    EXPECT_EQ(decoded.length, 2u);
    StopDecoding(&stage);
}

}  // namespace
