// The Transcoder against hostile sources, end to end, through every output mode: the
// destination holds only well-formed text of its encoding, each ill-formed part of the
// source is one U+FFFD (or the replacement byte), no ASCII comes out of an overlong
// form, the run says what it replaced and where, and its exit code tells whether the
// destination holds every character of the source.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/reference/byte_order.h"
#include "tests/reference/utf16_encode.h"
#include "tests/reference/utf8_encode.h"
#include "tests/reference/utf8_strict.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::string_literals;

const std::string kTranscoder = TRANSCODER_PATH;
constexpr char32_t kFFFD = U'\uFFFD';

// The destination modes and the bytes each must hold for a text of code points.
struct Mode {
    const char* name;
    std::vector<std::string> options;
};

const Mode kModes[] = {
    {"UTF-8", {}},           {"UTF-16", {"UTF16"}},
    {"Latin-1", {"LATIN1"}}, {"ISO-8859-5", {"OUTTYPE=ISO-8859-5"}},
    {"HTML", {"HTML"}},
};

// What each mode makes of the repaired text. The texts below hold ASCII without
// markup, line ends or runs of blanks, and U+FFFD: HTML leaves them as they are, and
// neither single-byte destination holds U+FFFD.
std::string Expected(const Mode& mode, const std::u32string& text) {
    const std::string name = mode.name;
    if (name == "UTF-8" || name == "HTML") return reference::UTF8(text);
    if (name == "UTF-16")
        return "\xFF\xFE"s + reference::UTF16Bytes(text, reference::ByteOrder::Little);
    // Beyond ASCII the texts hold only é, which Latin-1 holds and ISO-8859-5 does not.
    const char32_t lastHeld = name == "Latin-1" ? 0xFF : 0x7F;
    std::string bytes;
    for (char32_t c : text) {
        if (c <= lastHeld) {
            bytes += static_cast<char>(c);
        } else {
            bytes += name == "Latin-1" ? '\xBF' : '?';
        }
    }
    return bytes;
}

bool WellFormedIn(const Mode& mode, const std::string& bytes) {
    const std::string name = mode.name;
    if (name == "UTF-8" || name == "HTML") {
        return reference::IsStrictUTF8(reinterpret_cast<const uint8_t*>(bytes.data()),
                                       bytes.size());
    }
    if (name != "UTF-16") return true;  // every byte is a character
    if (bytes.size() % 2 != 0) return false;
    bool highBefore = false;
    for (size_t i = 2; i < bytes.size(); i += 2) {
        const auto unit = static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) |
                                                static_cast<uint8_t>(bytes[i + 1]) << 8);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low != highBefore) return false;
        highBefore = high;
    }
    return !highBefore;
}

std::string DamageLine(uint64_t count, uint64_t first) {
    return "*WARNING*: Replaced " + std::to_string(count) + " ill-formed sequence" +
           (count == 1 ? "" : "s") + " in source file \"src\", the first at byte " +
           std::to_string(first) + "!\n";
}

std::string UnheldLine(uint64_t count, const std::string& part) {
    return "*WARNING*: Replaced " + std::to_string(count) + " character" + (count == 1 ? "" : "s") +
           " that " + part + " cannot hold!\n";
}

const std::string kCyrillic = "ISO-8859-5 (Cyrillic)";

// The line a single-byte destination adds for the characters of the source it cannot
// hold: those beyond ASCII that are not the damage's U+FFFD.
std::string UnheldOutput(const Mode& mode, const std::u32string& text) {
    const std::string name = mode.name;
    if (name != "Latin-1" && name != "ISO-8859-5") return "";
    const char32_t lastHeld = name == "Latin-1" ? 0xFF : 0x7F;
    uint64_t unheld = 0;
    for (char32_t c : text) unheld += c > lastHeld && c != kFFFD ? 1 : 0;
    if (unheld == 0) return "";
    return UnheldLine(unheld, name == "Latin-1" ? "Latin-1" : kCyrillic);
}

struct HostileCase {
    const char* label;
    std::string source;
    std::vector<std::string> extra;  // before the mode's own options
    std::u32string text;             // what the destination must read as
    uint64_t replaced;
    uint64_t first;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.label;
}

const std::string kLE = "\xFF\xFE";
const std::string kE = "\xC3\xA9";
const std::string kBE = "\xFE\xFF";

const HostileCase kHostileCases[] = {
    // The path that a decoder taking overlong forms reads as "../etc/passwd".
    {"OverlongDotsAndSlash",
     "\xC0\xAE\xC0\xAE\xC0\xAF"
     "etc/passwd",
     {},
     U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDetc/passwd",
     6,
     0},
    {"OverlongLessThanInTwoBytes", "a\xC0\xBCscript", {}, U"a\uFFFD\uFFFDscript", 2, 1},
    {"OverlongLessThanInThreeBytes", "a\xE0\x80\xBCscript", {}, U"a\uFFFD\uFFFD\uFFFDscript", 3, 1},
    {"OverlongSlashInFourBytes", "x\xF0\x80\x80\xAFy", {}, U"x\uFFFD\uFFFD\uFFFD\uFFFDy", 4, 1},
    {"OverlongNul", "a\xC0\x80z", {}, U"a\uFFFD\uFFFDz", 2, 1},
    {"EncodedSurrogate", "ab\xED\xA0\x80z", {}, U"ab\uFFFD\uFFFD\uFFFDz", 3, 2},
    {"EncodedSurrogatePair",
     "\xED\xA0\xBD\xED\xB8\x80!",
     {},
     std::u32string(6, kFFFD) + U"!",
     6,
     0},
    {"BeyondU10FFFF", "a\xF4\x90\x80\x80z", {}, U"a\uFFFD\uFFFD\uFFFD\uFFFDz", 4, 1},
    // Text that detection calls damaged (the é makes it no Latin-1 guess) is repaired
    // like any other, not copied.
    {"FiveByteForm",
     kE + "a\xF8\x88\x80\x80\x80z",
     {},
     U"éa" + std::u32string(5, kFFFD) + U"z",
     5,
     3},
    {"SixByteForm",
     kE + "\xFC\x84\x80\x80\x80\x80z",
     {},
     U"é" + std::u32string(6, kFFFD) + U"z",
     6,
     2},
    {"StrayTrailBytes",
     kE + "ab\x80\xBF"
          "c",
     {},
     U"éab\uFFFD\uFFFDc",
     2,
     4},
    // A truncated sequence is one subpart, however many of its bytes are there.
    {"TruncatedInside", kE + "a\xE2\x82z\xF0\x9F\x98!", {}, U"éa\uFFFDz\uFFFD!", 2, 3},
    {"TruncatedAtTheEnd", kE + "abc\xE2\x82", {}, U"éabc\uFFFD", 1, 5},
    {"BytesFEAndFF",
     kE + "ab\xFF\xFE"
          "cd",
     {},
     U"éab\uFFFD\uFFFDcd",
     2,
     4},
    {"MarkedUTF8",
     "\xEF\xBB\xBF"
     "a\xC0\xAF",
     {},
     U"a\uFFFD\uFFFD",
     2,
     4},
    // UTF-16: offsets are the source file's, mark included.
    {"LoneLowSurrogateLE",
     kLE + "A\0\x00\xDC"
           "B\0"s,
     {},
     U"A\uFFFDB",
     1,
     4},
    {"LoneHighSurrogateLE",
     kLE + "A\0\x00\xD8"
           "B\0"s,
     {},
     U"A\uFFFDB",
     1,
     4},
    {"LoneHighSurrogateAtTheEndLE", kLE + "A\0B\0\x3D\xD8"s, {}, U"AB\uFFFD", 1, 6},
    {"TwoHighSurrogatesLE",
     kLE + "\x00\xD8\x01\xD8"
           "C\0"s,
     {},
     U"\uFFFD\uFFFDC",
     2,
     2},
    {"LoneLowSurrogateBE", kBE + "\0A\xDC\x00\0B"s, {}, U"A\uFFFDB", 1, 4},
    {"LoneHighSurrogateBE", kBE + "\0A\xD8\x00\0B"s, {}, U"A\uFFFDB", 1, 4},
    {"PairAfterLoneSurrogateLE", kLE + "\x00\xDC\x3D\xD8\x00\xDE"s, {}, U"\uFFFD\U0001F600", 1, 2},
    {"OddByteAtTheEndLE", kLE + "A\0B"s, {}, U"A\uFFFD", 1, 4},
    // UTF-32: values beyond U+10FFFF and surrogates are one unit each.
    {"BeyondU10FFFFInUTF32", "\xFF\xFE\0\0A\0\0\0\0\0\x11\0B\0\0\0"s, {}, U"A\uFFFDB", 1, 8},
    {"SurrogateInUTF32", "\xFF\xFE\0\0A\0\0\0\x00\xD8\0\0"s, {}, U"A\uFFFD", 1, 8},
    // Bytes that the declared part leaves undefined.
    {"UndefinedHebrewByte", "a\xC0z", {"INTYPE=ISO-8859-8"}, U"a\uFFFDz", 1, 1},
    {"UndefinedGreekBytes", "ab\xAE\xD2\xFF", {"INTYPE=ISO-8859-7"}, U"ab\uFFFD\uFFFD\uFFFD", 3, 2},
};

class TranscoderHostileSource : public ::testing::TestWithParam<HostileCase> {};

TEST_P(TranscoderHostileSource, EveryModeWritesWellFormedTextAndFails) {
    const HostileCase& c = GetParam();
    TemporaryDirectory directory;
    const std::string source = directory.Write("src", c.source);
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        const std::string destination = directory.path() + "/dst";
        std::vector<std::string> arguments = {source, destination};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        arguments.insert(arguments.end(), mode.options.begin(), mode.options.end());
        ProgramRun run = RunProgram(kTranscoder, arguments);
        const std::string output = directory.Unrooted(run.output);

        const std::string written = ReadWholeFile(destination);
        EXPECT_EQ(written, Expected(mode, c.text));
        EXPECT_TRUE(WellFormedIn(mode, written));
        EXPECT_EQ(output, DamageLine(c.replaced, c.first) + UnheldOutput(mode, c.text));
        EXPECT_EQ(run.exitCode, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, TranscoderHostileSource, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Well-formed sources with characters that the single-byte destination cannot hold:
// REPCHAR asks for their replacement, so only then does the run succeed.
struct UnheldCase {
    const char* label;
    std::string source;
    std::vector<std::string> options;
    std::string destination;
    std::string output;
    int exitCode;
};

void PrintTo(const UnheldCase& c, std::ostream* out) {
    *out << c.label;
}

const UnheldCase kUnheldCases[] = {
    // U+00E9 is not written as byte E9, which is a Cyrillic letter in this part.
    {"LatinLetterInCyrillic",
     "caf\xC3\xA9",
     {"OUTTYPE=ISO-8859-5"},
     "caf?",
     UnheldLine(1, kCyrillic),
     10},
    {"LatinLetterInCyrillicWithRepChar",
     "caf\xC3\xA9",
     {"OUTTYPE=ISO-8859-5", "REPCHAR=#"},
     "caf#",
     UnheldLine(1, kCyrillic),
     0},
    {"CyrillicHeld", "\xD0\x81\xD1\x9F", {"OUTTYPE=ISO-8859-5"}, "\xA1\xFF", "", 0},
    {"UndefinedHebrewPosition",
     "\xC3\x80",
     {"OUTTYPE=ISO-8859-8"},
     "?",
     UnheldLine(1, "ISO-8859-8 (Hebrew)"),
     10},
    {"EuroInLatin1", "\xE2\x82\xAC!", {"LATIN1"}, "\xBF!", UnheldLine(1, "Latin-1"), 10},
    {"EuroInLatin1WithRepChar",
     "\xE2\x82\xAC\xE2\x82\xAC!",
     {"LATIN1", "REPCHAR=#"},
     "##!",
     UnheldLine(2, "ISO-8859-1 (Western European)"),
     0},
    {"AboveLatin1InTurkish",
     "\xC4\x80",
     {"OUTTYPE=ISO-8859-9"},
     "\xBF",
     UnheldLine(1, "ISO-8859-9 (Turkish)"),
     10},
    {"U00A4InPart15",
     "\xC2\xA4",
     {"OUTTYPE=ISO-8859-15"},
     "\xBF",
     UnheldLine(1, "ISO-8859-15 (Extended Western European)"),
     10},
    {"AboveLatin1InArabic",
     "\xC4\x80",
     {"OUTTYPE=ISO-8859-6"},
     "?",
     UnheldLine(1, "ISO-8859-6 (Arabic)"),
     10},
    // A genuine U+FFFD of the source is a character like any other.
    {"ReplacementCharacterOfTheSource",
     "\xEF\xBF\xBD",
     {"LATIN1"},
     "\xBF",
     UnheldLine(1, "Latin-1"),
     10},
    // Damage and unheld characters together: REPCHAR does not make up for the damage,
    // and the U+FFFD of the damage is not told twice.
    {"DamageAndUnheldWithRepChar",
     "\xC0\xAE\xC3\xA9\xE2\x82\xAC",
     {"OUTTYPE=ISO-8859-5", "REPCHAR=#"},
     "####",
     DamageLine(2, 0) + UnheldLine(2, kCyrillic),
     10},
    {"DamageOnlyWithRepChar", "\xC0\xAE", {"LATIN1", "REPCHAR=#"}, "##", DamageLine(2, 0), 10},
    {"UndefinedByteInAndOut",
     "a\xC0",
     {"INTYPE=ISO-8859-8", "OUTTYPE=ISO-8859-8"},
     "a?",
     DamageLine(1, 1),
     10},
};

class TranscoderUnheld : public ::testing::TestWithParam<UnheldCase> {};

TEST_P(TranscoderUnheld, ReplacesCountsAndEnds) {
    const UnheldCase& c = GetParam();
    TemporaryDirectory directory;
    const std::string source = directory.Write("src", c.source);
    const std::string destination = directory.path() + "/dst";
    std::vector<std::string> arguments = {source, destination};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    ProgramRun run = RunProgram(kTranscoder, arguments);
    const std::string output = directory.Unrooted(run.output);
    EXPECT_EQ(ReadWholeFile(destination), c.destination);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(run.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Destinations, TranscoderUnheld, ::testing::ValuesIn(kUnheldCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
