// HTML rendering: the layout rules on small texts, the list of the bytes they act on
// against the plain in-place rendering, and the one-pass rendering against that one on
// random and damaged texts.
#include "tools/transcoder/html_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/transcoder/html_reference.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/source/text_buffer.h"
#include "tools/transcoder/html_rules.h"

namespace {

class HTML : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenOvix(4, &handle_)); }
    void TearDown() override { CloseOvix(&handle_); }

    // The text as the pipeline hands it over: guarded in front, zeros behind.
    TextBuffer Load(const std::string& text) {
        TextBuffer buffer = AllocateText(text.size() + kTrailingZeros);
        std::memcpy(buffer.text, text.data(), text.size());
        buffer.size = static_cast<uint32_t>(text.size());
        return buffer;
    }

    struct Rendered {
        std::string text;
        bool complete;
        HTMLRendering pass;  // how the rendering pass ended, when it ran alone
    };

    Rendered Convert(const std::string& text, HTMLOptions options) {
        return Render(text, static_cast<uint32_t>(StorageSize(static_cast<uint32_t>(text.size()))),
                      options, nullptr);
    }

    // With `average` null, the measuring pass finds it.
    Rendered Render(const std::string& text, uint32_t storageSize, HTMLOptions options,
                    const uint32_t* average) {
        TextBuffer source = Load(text);
        TextBuffer storage = AllocateStorage(storageSize);
        bool complete = false;
        HTMLRendering pass{};
        uint32_t length = 0;
        if (average == nullptr) {
            const StageAnswer answer = ConvertToHTML(handle_.ovix, source.text, source.size,
                                                     storage.text, storageSize, options);
            length = static_cast<uint32_t>(answer.written);
            complete = answer.status == Status::kEnded;
        } else {
            pass = RenderHTML(handle_.ovix, source.text, source.size, storage.text, storageSize,
                              TabWidth(options.tab), *average, options);
            length = pass.length;
            complete = pass.complete;
        }
        Rendered rendered{std::string(reinterpret_cast<char*>(storage.text), length), complete,
                          pass};
        EXPECT_EQ(storage.text[length], 0);
        ReleaseText(&storage);
        ReleaseText(&source);
        return rendered;
    }

    uint32_t Average(const std::string& text, uint32_t tabWidth, uint32_t minLineLength) {
        TextBuffer source = Load(text);
        uint32_t average =
            AverageLineLength(handle_.ovix, source.text, source.size, tabWidth, minLineLength);
        ReleaseText(&source);
        return average;
    }

    OvixHandle handle_{};
};

TEST(HTMLSettings, TabWidthAndLineLengthFallBackOutsideTheirRanges) {
    struct Case {
        int32_t given;
        uint32_t tabWidth;
        uint32_t lineLength;
    };
    const Case cases[] = {{5, 6, 5},    {0, 4, 60},        {25, 4, 25},   {-1, 4, 60},
                          {24, 24, 24}, {1, 2, 1},         {999, 4, 999}, {1000, 4, 60},
                          {23, 24, 23}, {INT32_MAX, 4, 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(TabWidth(&c.given), c.tabWidth) << c.given;
        EXPECT_EQ(MinLineLength(&c.given), c.lineLength) << c.given;
    }
    EXPECT_EQ(TabWidth(nullptr), 4u);
    EXPECT_EQ(MinLineLength(nullptr), 60u);
}

TEST(HTMLSettings, StorageHasSixBytesPerByteInWholeKiB) {
    EXPECT_EQ(StorageSize(100), 1024u);
    EXPECT_EQ(StorageSize(169), 1024u);
    EXPECT_EQ(StorageSize(170), 2048u);
    EXPECT_EQ(StorageSize(200), 2048u);
}

// The ASCII characters that the rendering acts on wherever they stand are those that the
// in-place rendering changes between two letters, with some set of options.
TEST(HTMLRules, ActedOnASCIIIsWhatTheRulesChange) {
    const auto& acted = html_rules::kActedOnASCII;
    for (uint32_t byte = 0; byte < 0x80; ++byte) {
        const std::string text = "a" + std::string(1, static_cast<char>(byte)) + "a";
        bool changed = false;
        for (bool keepLayout : {false, true}) {
            for (bool htmlSpecial : {false, true}) {
                changed = changed ||
                          RenderInPlace(text, 1024, 4, 60, keepLayout, htmlSpecial).text != text;
            }
        }
        EXPECT_EQ(changed, std::find(acted.begin(), acted.end(), byte) != acted.end())
            << "byte 0x" << std::hex << byte;
    }
    // A space is acted on after a blank only.
    const std::string space(1, static_cast<char>(html_rules::kSpace));
    EXPECT_EQ(RenderInPlace("a" + space + "a", 1024, 4, 60, false, false).text, "a" + space + "a");
    EXPECT_NE(RenderInPlace("a" + space + space + "a", 1024, 4, 60, false, false).text,
              "a" + space + space + "a");
    for (const html_rules::Entity& e : html_rules::kEntities) {
        EXPECT_EQ(
            RenderInPlace(std::string(1, static_cast<char>(e.character)), 1024, 4, 60, false, false)
                .text,
            e.entity);
    }
}

// The lead bytes read through the library are those of which some character decodes to
// ASCII: the smallest value of each lead byte, trail bytes 0x80 behind it, tells.
TEST(HTMLRules, ReadableLeadsAreTheLeadsOfOverlongASCII) {
    const auto& readable = html_rules::kReadableLeads;
    for (uint32_t lead = 0xC0; lead <= 0xFF; ++lead) {
        char bytes[8] = {static_cast<char>(lead), '\x80', '\x80', '\x80', '\x80', '\x80'};
        const CodePoint smallest = UTF8GetCodePoint(bytes, bytes + 4, nullptr);
        EXPECT_EQ(smallest >= 0 && smallest < 0x80,
                  std::find(readable.begin(), readable.end(), lead) != readable.end())
            << "lead 0x" << std::hex << lead << " reads as " << smallest;
    }
}

TEST_F(HTML, AverageLineLengthHalvesTowardsEachWideLine) {
    std::string line80(80, 'a');
    std::string line100(100, 'b');
    EXPECT_EQ(Average(line80 + "\n", 4, 60), 40u);
    EXPECT_EQ(Average(line80 + "\n" + line100 + "\n", 4, 60), 70u);
    EXPECT_EQ(Average(std::string(60, 'a') + "\nshort\n", 4, 60), 60u);
    EXPECT_EQ(Average(std::string(70, 'a') + "\n" + std::string(9, 'b'), 4, 60), 35u);
    // A tab goes to the next stop; a character after a non-spacing mark adds nothing.
    EXPECT_EQ(Average("\t" + std::string(63, 'a'), 4, 60), 33u);
    EXPECT_EQ(Average("ab\t" + std::string(62, 'a'), 4, 60), 33u);
    EXPECT_EQ(Average(std::string(62, 'e') + "\xCC\x81x", 4, 60), 31u);
}

struct LayoutCase {
    const char* label;
    std::string text;
    bool keepLayout;
    bool htmlSpecial;
    int32_t tab;  // 0: not given
    std::string rendered;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.label;
}

class HTMLLayout : public HTML, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(HTMLLayout, RendersAsItsRulesSay) {
    const LayoutCase& c = GetParam();
    HTMLOptions options{c.keepLayout, c.htmlSpecial, c.tab != 0 ? &c.tab : nullptr,
                        nullptr,      false,         0};
    Rendered rendered = Convert(c.text, options);
    EXPECT_EQ(rendered.text, c.rendered);
    EXPECT_TRUE(rendered.complete);
}

const std::string kWide(70, 'w');

INSTANTIATE_TEST_SUITE_P(
    Examples, HTMLLayout,
    ::testing::Values(
        LayoutCase{"Entities", "a<b & \"c\"\n", false, false, 0,
                   "a&lt;b &amp; &quot;c&quot;<br>\n"},
        LayoutCase{"GreaterThan", "a>b", false, false, 0, "a&gt;b"},
        LayoutCase{"QuotesAsBold", "say \"hi\" now", false, true, 0, "say <b>hi</b> now"},
        LayoutCase{"OddQuoteStaysOpen", "\"a\" \"b", false, true, 0, "<b>a</b> <b>b"},
        LayoutCase{"KeptSpacesAlternate", "a   b", true, false, 0, "a &nbsp; b"},
        LayoutCase{"KeptTab", "\tx", true, false, 4, "&nbsp; &nbsp; x"},
        LayoutCase{"KeptWideTab", "\tx", true, false, 8, "&nbsp; &nbsp; &nbsp; &nbsp; x"},
        LayoutCase{"KeptLineStartSpaces", "a\n  b", true, false, 0, "a<br>\n&nbsp; b"},
        LayoutCase{"LeadingAndDoubleSpacesCollapse", "  two  words\n", false, false, 0,
                   "two words<br>\n"},
        LayoutCase{"TabAfterTextIsOneSpace", "a\tb\t\tc", false, false, 0, "a b c"},
        LayoutCase{"TextStartingWithATab", "\t\tx", false, false, 0, "x"},
        LayoutCase{"WideLineJoinsTheNext", kWide + "\n" + std::string(9, 'n') + "\n", false, false,
                   0, kWide + " " + std::string(9, 'n') + "<br>\n"},
        LayoutCase{"EmptyLineIsAParagraph", kWide + "\n\n" + std::string(9, 'n') + "\n", false,
                   false, 0, kWide + "<br>\n<br>\n" + std::string(9, 'n') + "<br>\n"},
        LayoutCase{"CarriageReturnsVanish", "a\r\nb\r\n", false, false, 0, "a<br>\nb<br>\n"},
        LayoutCase{"CrLfBeforeAnEmptyLineJoins", kWide + "\r\n\r\n" + std::string(9, 'n'), false,
                   false, 0, kWide + " <br>\n" + std::string(9, 'n')},
        // The end of the text reads as its terminating zero whatever the line ends were.
        LayoutCase{"WideLastLineWithLf", kWide + "\n", false, false, 0, kWide + " "},
        LayoutCase{"WideLastLineWithCrLf", kWide + "\r\n", false, false, 0, kWide + " "},
        LayoutCase{"KeepLayoutKeepsEveryLineEnd", kWide + "\n" + kWide + "\n", true, false, 0,
                   kWide + "<br>\n" + kWide + "<br>\n"},
        LayoutCase{"MultiByteCharactersPass", "\xC3\xA9 \xE2\x82\xAC<", false, false, 0,
                   "\xC3\xA9 \xE2\x82\xAC&lt;"},
        // An overlong form of '<' is read as '<' and replaced whole.
        // Read at its stray trail byte, the end of this text decodes as the space two bytes
        // back, after a blank: removing it would take nothing, so it passes instead.
        LayoutCase{"StrayTrailReadAsABlankAtTheEnd", kWide + "\xC3 \n\x80", false, false, 0,
                   kWide + "\xC3  \x80"},
        LayoutCase{"OverlongLessThan",
                   "a\xC0\xBC"
                   "b",
                   false, false, 0, "a&lt;b"}));

TEST_F(HTML, KeptTabsOutgrowingTheStorageAreStoppedAndCut) {
    // Each tab with TAB 24 grows by 83 bytes; the area has six bytes per byte.
    std::string text(200, '\t');
    int32_t tab = 24;
    HTMLOptions options{true, false, &tab, nullptr, false, 0};
    uint32_t storageSize = static_cast<uint32_t>(StorageSize(200));
    uint32_t limit = storageSize - 7 * 12;
    Rendered rendered = Convert(text, options);
    EXPECT_FALSE(rendered.complete);
    EXPECT_EQ(rendered.text.size(), limit - 1);
    uint32_t average = 60;
    ReferenceRendering reference = RenderInPlace(text, storageSize, 24, average, true, false);
    EXPECT_TRUE(reference.cut);
    EXPECT_EQ(rendered.text, reference.text);
}

TEST_F(HTML, StoppingBelowTheLimitLeavesTheRestUnrendered) {
    // The storage is so small that the limit is reached before the text ends, but no
    // replacement passes it: the rest stays as it was, and nothing is cut.
    std::string text = std::string(100, 'a') + "<<<<" + std::string(20, 'b');
    HTMLOptions options{false, false, nullptr, nullptr, false, 0};
    uint32_t storageSize = 144;  // limit 130: reached after two replacements
    uint32_t average = 60;
    Rendered rendered = Render(text, storageSize, options, &average);
    EXPECT_FALSE(rendered.complete);
    ReferenceRendering reference = RenderInPlace(text, storageSize, 4, average, false, false);
    EXPECT_EQ(rendered.text, reference.text);
    EXPECT_EQ(rendered.text, std::string(100, 'a') + "&lt;&lt;<<" + std::string(20, 'b'));
}

// The rendering pass says how it ended instead of printing: where the rendered text and
// the text behind it end, and which of the internal errors that shows.
TEST_F(HTML, RenderingPassTellsWhereItEnded) {
    struct Case {
        const char* label;
        std::string text;
        bool keepLayout;
        int32_t tab;
        uint32_t storageSize;
        uint32_t length;
        bool complete;
        bool endPastLimit;
        bool positionPastEnd;
        bool positionPastLimit;
        uint64_t position;
        uint64_t end;
        uint32_t limit;
    };
    const Case cases[] = {
        {"Whole", "a<b\n", false, 4, 1024, 11, true, false, false, false, 11, 11, 1010},
        // Two replacements reach the limit: the rest stays unrendered, and nothing is cut.
        {"StoppedAtTheLimit", std::string(100, 'a') + "<<<<" + std::string(20, 'b'), false, 4, 144,
         130, false, false, false, false, 108, 130, 130},
        // 22 tabs of 84 bytes pass the limit with 178 tabs behind them.
        {"CutBehindTheRenderedText", std::string(200, '\t'), true, 24, 2048, 1963, false, true,
         false, false, 0x738, 0x7EA, 1964},
        // The last character, a tab, takes the rendered text itself past the limit.
        {"RenderedTextPastTheLimit", std::string(900, 'a') + "\t", true, 24, 1024, 939, false, true,
         true, true, 984, 984, 940},
    };
    for (const Case& c : cases) {
        HTMLOptions options{c.keepLayout, false, &c.tab, nullptr, false, 0};
        const uint32_t average = 60;
        const Rendered rendered = Render(c.text, c.storageSize, options, &average);
        const HTMLRendering& pass = rendered.pass;
        EXPECT_EQ(pass.length, c.length) << c.label;
        EXPECT_EQ(rendered.text.size(), c.length) << c.label;
        EXPECT_EQ(pass.complete, c.complete) << c.label;
        EXPECT_EQ(pass.endPastLimit, c.endPastLimit) << c.label;
        EXPECT_EQ(pass.positionPastEnd, c.positionPastEnd) << c.label;
        EXPECT_EQ(pass.positionPastLimit, c.positionPastLimit) << c.label;
        EXPECT_EQ(pass.position, c.position) << c.label;
        EXPECT_EQ(pass.end, c.end) << c.label;
        EXPECT_EQ(pass.limit, c.limit) << c.label;
    }
}

// The whole conversion prints what the rendering pass tells of its internal errors.
TEST_F(HTML, ConversionPrintsTheInternalErrors) {
    int32_t tab = 24;
    HTMLOptions options{true, false, &tab, nullptr, false, 0};
    testing::internal::CaptureStdout();
    const Rendered rendered = Render(std::string(900, 'a') + "\t", 1024, options, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Internal error - Storage size too small! curr = 0x000003D8, stop = 0x000003D8, "
              "limit = 0x00000400\n"
              "Internal error - Overflow of storage! contents 0x00000000, curr 0x000003d8, stop "
              "0x000003ab, limit 0x000003ac\n"
              "Internal error - Code Points not with storage area!\n");
    EXPECT_FALSE(rendered.complete);
    EXPECT_EQ(rendered.text.size(), 939u);

    testing::internal::CaptureStdout();
    Render("a<b\n", 1024, options, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Runs of plain text are copied sixteen bytes at a time; whatever ends a run must end it
// at every place in a block, behind ASCII, Cyrillic, Chinese and text cut inside a
// character. Every byte value is tried alone as well, so that a byte that the rules act
// on cannot be missing from the run's checks.
TEST_F(HTML, PlainRunsEndWhereverTheBlocksFall) {
    const std::string fillers[] = {"ab, cd. ", "\xD0\xB0\xD0\xB1 \xD0\xB2",
                                   "\xE4\xB8\xAD\xE6\x96\x87"};
    std::vector<std::string> stops = {
        "\t",       "\n",       "\r",       "\"",           "&",
        "<",        ">",        "  ",       " \n",          "\x80",
        "\xBF\xBF", "\xC0\xBC", "\xC1\xBF", "\xE0\x80\xBC", "\xF0\x80\x80\xBC",
        "\xC3",     "\xE2\x82", "\xCC\x81", "\xF8",         std::string(1, '\0')};
    for (uint32_t byte = 1; byte < 256; ++byte) stops.emplace_back(1, static_cast<char>(byte));
    for (const std::string& filler : fillers) {
        std::string plain;
        while (plain.size() < 80) plain += filler;
        for (const std::string& stop : stops) {
            for (size_t at = 0; at <= 40; ++at) {
                const std::string text = plain.substr(0, at) + stop + plain;
                const auto n = static_cast<uint32_t>(text.size());
                const auto storageSize = static_cast<uint32_t>(StorageSize(n));
                for (bool keepLayout : {false, true}) {
                    int32_t tab = 4;
                    uint32_t average = 20;
                    HTMLOptions options{keepLayout, false, &tab, nullptr, false, 0};
                    Rendered rendered = Render(text, storageSize, options, &average);
                    ReferenceRendering reference =
                        RenderInPlace(text, storageSize, 4, average, keepLayout, false);
                    ASSERT_EQ(rendered.text, reference.text)
                        << "stop " << testing::PrintToString(stop) << " at " << at << " keep "
                        << keepLayout;
                }
            }
        }
    }
}

// The measuring pass reads whole characters without the library: texts of marks behind
// letters, ASCII and other marks, damaged sequences and stray trail bytes must measure as
// they do one character at a time.
TEST_F(HTML, MeasuringPassEqualsReadingEachCharacter) {
    const std::string pieces[] = {"\t",
                                  "\n",
                                  "a",
                                  "bc",
                                  "\xC3\xA9",
                                  "\xCC\x81",          // U+0301, a mark
                                  "\xE0\xA4\x82",      // U+0902, a mark of three bytes
                                  "\xF0\x91\x80\x81",  // U+11001, a mark of four bytes
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\xD7\x91",
                                  "\x80",
                                  "\xBF",
                                  "\xC3",
                                  "\xE2\x82",
                                  "\xC0\x89",  // an overlong tab
                                  "\xE0\x80\x8A",
                                  "\xF4\x90\x80\x80",  // beyond U+10FFFF
                                  "\xF8",
                                  "\xFF",
                                  std::string(1, '\0'),
                                  std::string(30, 'x')};
    std::mt19937 random(20261214);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        size_t count = random() % 60;
        for (size_t i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        const uint32_t tabWidth = 2 * (1 + random() % 12);
        const uint32_t minLineLength = random() % 3 == 0 ? 60 : random() % 20;
        ASSERT_EQ(Average(text, tabWidth, minLineLength),
                  MeasureCharacterByCharacter(text, tabWidth, minLineLength))
            << "round " << round << " tab " << tabWidth << " min " << minLineLength;
    }
}

// The measuring pass counts blocks of sixteen bytes at once where they hold no mark: what
// needs a closer look must get it at every place in a block, behind ASCII, letters of
// scripts without marks, and text cut inside a character.
TEST_F(HTML, MeasuredBlocksEndWhereverTheyFall) {
    // Cyrillic, Chinese and Latin-1 letters have lead bytes without marks; Arabic letters
    // share theirs with marks.
    const std::string fillers[] = {"ab, cd. ", "\xD0\xB0\xD0\xB1 \xD0\xB2",
                                   "\xE4\xB8\xAD\xE6\x96\x87", "\xC3\xA9t\xC3\xA9 ",
                                   "\xD8\xA8\xD9\x84 \xD9\x85"};
    const std::string stops[] = {"\t",
                                 "\n",
                                 "\xCC\x81",  // a mark
                                 "\xD9\x8E",  // an Arabic mark
                                 "\xD7\x91",  // a letter of a lead byte with marks
                                 "\x80",
                                 "\xD0\xB0\x80",  // a stray trail byte behind a letter
                                 "\xC0\x89",      // an overlong tab
                                 "\xE0\xA4\x82",  // a mark behind the lead byte 0xE0
                                 "\xF0\x9F\x98\x80",
                                 "\xC3",
                                 "\xE2\x82",
                                 "\xF8",
                                 std::string(1, '\0')};
    for (const std::string& filler : fillers) {
        std::string plain;
        while (plain.size() < 80) plain += filler;
        for (const std::string& stop : stops) {
            for (size_t at = 0; at <= 40; ++at) {
                const std::string text = plain.substr(0, at) + stop + plain + "\n" + plain;
                for (uint32_t tabWidth : {4u, 6u}) {
                    ASSERT_EQ(Average(text, tabWidth, 5),
                              MeasureCharacterByCharacter(text, tabWidth, 5))
                        << "stop " << testing::PrintToString(stop) << " at " << at;
                }
            }
        }
    }
}

// Texts made mostly of the characters the rules act on, of damaged sequences and of
// overlong forms, rendered both ways with every option.
TEST_F(HTML, OnePassRenderingEqualsInPlaceRendering) {
    const std::string pieces[] = {"\t",
                                  "\n",
                                  "\r",
                                  " ",
                                  "\"",
                                  "&",
                                  "<",
                                  ">",
                                  "a",
                                  "bc",
                                  "\xC3\xA9",
                                  "\xCC\x81",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\x80",
                                  "\xBF",
                                  "\xC3",
                                  "\xE2\x82",
                                  "\xC0\xBC",
                                  "\xC0\xA0",
                                  "\xE0\x80\x8A",
                                  "\xF0\x80\x80\xA2",
                                  "\xF8",
                                  "\xFF",
                                  std::string(1, '\0'),
                                  std::string(65, 'x')};
    std::mt19937 random(20261213);
    const uint32_t tabWidths[] = {2, 4, 6, 8, 24};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        size_t count = random() % 40;
        for (size_t i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        if (text.empty()) continue;
        bool keepLayout = random() % 2;
        bool htmlSpecial = random() % 2;
        int32_t tab = static_cast<int32_t>(tabWidths[random() % std::size(tabWidths)]);
        uint32_t average = random() % 3 == 0 ? 60 : random() % 80;
        uint32_t n = static_cast<uint32_t>(text.size());
        // Now and then an area so small that the limit is met.
        uint32_t storageSize = random() % 4 == 0 ? n + 7 * 12 + 1 + random() % 64
                                                 : static_cast<uint32_t>(StorageSize(n));
        HTMLOptions options{keepLayout, htmlSpecial, &tab, nullptr, false, 0};
        Rendered rendered = Render(text, storageSize, options, &average);
        ReferenceRendering reference = RenderInPlace(text, storageSize, static_cast<uint32_t>(tab),
                                                     average, keepLayout, htmlSpecial);
        ASSERT_EQ(rendered.text, reference.text)
            << "round " << round << " keep " << keepLayout << " special " << htmlSpecial << " tab "
            << tab << " average " << average << " storage " << storageSize;
        if (reference.cut) {
            ASSERT_FALSE(rendered.complete) << "round " << round;
        }
    }
}

}  // namespace
