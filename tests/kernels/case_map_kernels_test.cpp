// The run of case conversion that keeps lengths, at every level the processor runs,
// against a model built from the library's per-character mapping: where it must stop
// (zero byte, damage, overlong forms, surrogates, partners of another length, the
// character limit), what it writes (the partners, nothing past the stop, nothing after
// the terminator, nothing at all where no letter changes), its status and, for title
// case, the word start it hands back; at every alignment and length around the blocks,
// and at the end of a readable page.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "library/chars/tables.h"
#include "library/frame/ovix.h"
#include "library/kernels/case_map.h"
#include "library/kernels/level.h"
#include "tests/codec/codec_test_support.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/title_rule.h"
#include "tests/reference/utf8_decode.h"
#include "tests/reference/utf8_encode.h"
#include "tests/reference/weighted_scripts.h"

namespace {

using ovix::kernels::CaseProgress;
using ovix::kernels::CaseTarget;
using ovix::kernels::ConvertCaseRun;
using ovix::kernels::KernelLevel;
using ovix::kernels::KernelLevelName;
using Bytes = std::vector<uint8_t>;
using reference::Script;

const ovix::kernels::CasePropertyTable kTable = {
    PropPageIndex,    PropPages,        PropWords,           PropTwoByteUpper,
    PropTwoByteLower, PropTwoByteTitle, PropTwoByteWordStarts};

constexpr CaseTarget kTargets[] = {CaseTarget::Upper, CaseTarget::Lower, CaseTarget::Title};

const char* TargetName(CaseTarget target) {
    switch (target) {
        case CaseTarget::Upper:
            return "upper";
        case CaseTarget::Lower:
            return "lower";
        case CaseTarget::Title:
            break;
    }
    return "title";
}

struct Outcome {
    Bytes bytes;  // the whole buffer afterwards
    size_t stop;  // offset of progress.at
    uint32_t left;
    int32_t status;
    bool wordStart;
    bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
    return "stop " + std::to_string(o.stop) + ", left " + std::to_string(o.left) + ", status " +
           std::to_string(o.status) + ", word start " + (o.wordStart ? "yes" : "no") +
           ", bytes " + codec_test::Hex(o.bytes.data(), o.bytes.size());
}

size_t FormLength(uint32_t cp) {
    char form[4];
    return reference::WriteUTF8(cp, form);
}

// The model: a character at a time, each read by the textbook shape and mapped by the
// library's CharToUpper or CharToLower, or for title case as above.
Outcome Expected(const Bytes& buffer, size_t start, uint32_t left, CaseTarget target,
                 int32_t status, bool wordStart = true) {
    Outcome o{buffer, start, left, status, wordStart};
    size_t end =
        std::find(buffer.begin() + static_cast<ptrdiff_t>(start), buffer.end(), 0) - buffer.begin();
    while (o.left > 0 && o.stop < end) {
        uint32_t cp = 0;
        size_t length = reference::DecodeUTF8(&o.bytes[o.stop], end - o.stop, &cp);
        bool wellFormed = length != 0 && length == FormLength(cp) &&
                          !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
        if (!wellFormed) break;
        auto value = static_cast<CodePoint>(cp);
        bool after = o.wordStart;
        CodePoint mapped = target == CaseTarget::Upper   ? CharToUpper(value)
                           : target == CaseTarget::Lower ? CharToLower(value)
                                                         : reference::TitlePartner(value, &after);
        auto partner = static_cast<uint32_t>(mapped);
        if (partner != cp) {
            if (FormLength(partner) != length) break;
            reference::WriteUTF8(partner, reinterpret_cast<char*>(&o.bytes[o.stop]));
            o.status = static_cast<int32_t>(length);
        }
        if (target == CaseTarget::Title) o.wordStart = after;
        o.stop += length;
        --o.left;
    }
    return o;
}

Outcome RunAt(KernelLevel level, uint8_t* buffer, size_t size, size_t start, uint32_t left,
              CaseTarget target, int32_t status, bool wordStart = true) {
    CaseProgress progress{buffer + start, left, status, wordStart};
    ConvertCaseRun(level, kTable, target, progress);
    return Outcome{Bytes(buffer, buffer + size), static_cast<size_t>(progress.at - buffer),
                   progress.left, progress.status, progress.wordStart};
}

// The buffer at `alignment` bytes past a 64-byte boundary; each level runs on its own
// copy and must end as the model does.
::testing::AssertionResult SameAsModel(const Bytes& buffer, size_t start, uint32_t left,
                                       CaseTarget target, size_t alignment, int32_t status = 0,
                                       bool wordStart = true) {
    Outcome expected = Expected(buffer, start, left, target, status, wordStart);
    std::vector<uint8_t> storage(buffer.size() + 128);
    uint8_t* at =
        storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) + alignment % 64;
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        std::memcpy(at, buffer.data(), buffer.size());
        Outcome got = RunAt(level, at, buffer.size(), start, left, target, status, wordStart);
        if (!(got == expected)) {
            return ::testing::AssertionFailure()
                   << TargetName(target) << " at " << KernelLevelName(level) << ", start " << start
                   << ", left " << left << (wordStart ? ", at a word start" : "")
                   << "\n got:      " << Describe(got)
                   << "\n expected: " << Describe(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

const Script kScripts[] = {
    {"ascii", {{0x20, 0x7E, 1}}},
    {"letters", {{'a', 'z', 3}, {'A', 'Z', 3}, {'@', '@', 1}, {'[', '`', 1}, {'{', '{', 1}}},
    {"latin", {{0x20, 0x7E, 8}, {0xC0, 0xFF, 2}, {0x100, 0x17F, 1}}},
    {"russian", {{0x410, 0x44F, 8}, {0x20, 0x2E, 2}}},
    {"greek", {{0x370, 0x3FF, 4}, {0x1F00, 0x1FFF, 2}, {0x20, 0x20, 1}}},
    {"chinese", {{0x4E00, 0x9FFF, 8}, {0x3000, 0x303F, 1}, {0xFF01, 0xFF5E, 1}}},
    {"arabic", {{0x600, 0x6FF, 8}, {0x20, 0x20, 2}}},
    {"emoji", {{0x1F600, 0x1F64F, 4}, {0x10400, 0x1044F, 1}, {0x20, 0x20, 1}}},
    // Characters whose partners are longer or shorter, among letters that keep theirs.
    {"changing",
     {{'a', 'z', 4},
      {0x131, 0x131, 1},
      {0x17F, 0x17F, 1},
      {0x23A, 0x23E, 1},
      {0x250, 0x252, 1},
      {0x2126, 0x2126, 1},
      {0x212A, 0x212B, 1},
      {0x2C65, 0x2C66, 1},
      {0x1E9E, 0x1E9E, 1}}},
    // Words of both cases between every kind of ASCII: punctuation and spaces begin
    // words, digits, symbols and controls do not.
    {"words",
     {{'a', 'z', 12},
      {'A', 'Z', 6},
      {' ', ' ', 3},
      {'!', '/', 1},
      {'0', '9', 1},
      {':', '@', 1},
      {'[', '`', 1},
      {'{', '~', 1},
      {'\t', '\r', 1}}},
    // Word starts above ASCII: no-break and other spaces, dashes, quotation marks, CJK
    // and fullwidth punctuation, the line and paragraph separators; and symbols that are
    // none (the degree and section signs, arrows).
    {"far words",
     {{'a', 'z', 8},
      {'A', 'Z', 4},
      {0xE0, 0xFE, 2},
      {0x430, 0x44F, 2},
      {0xA0, 0xBF, 1},
      {0x2000, 0x203F, 2},
      {0x2190, 0x2195, 1},
      {0x3000, 0x3003, 1},
      {0x300C, 0x3011, 1},
      {0xFF01, 0xFF0F, 1},
      {0x2028, 0x2029, 1}}},
    // The digraphs in their three forms and the Greek letters with titlecase forms of
    // their own, among spaces.
    {"digraphs",
     {{0x1C4, 0x1CC, 4},
      {0x1F1, 0x1F3, 2},
      {0x1F80, 0x1FAF, 2},
      {0x1FB3, 0x1FBC, 1},
      {'a', 'z', 2},
      {' ', ' ', 3},
      {'-', '.', 1}}},
};

Bytes Text(const Script& script, size_t count, unsigned seed) {
    Bytes out;
    for (uint32_t cp : reference::CodePoints(script, count, seed)) reference::AppendUTF8(out, cp);
    return out;
}

const Script& Named(const std::string& name) {
    return reference::ScriptNamed(kScripts, name);
}

// The text, its terminator, and lowercase and uppercase letters behind it that no
// conversion may touch.
Bytes Terminated(Bytes text) {
    text.push_back(0);
    for (char c : std::string("abcXYZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        text.push_back(static_cast<uint8_t>(c));
    }
    return text;
}

// Every length up to 150 characters at every alignment of a 64-byte block, with the
// whole string allowed and with limits around the block sizes.
TEST(CaseMapKernels, EveryAlignmentLengthAndLimit) {
    for (const Script& script : kScripts) {
        Bytes all = Text(script, 150, 17);
        for (CaseTarget target : kTargets) {
            SCOPED_TRACE(std::string(script.name) + " " + TargetName(target));
            for (size_t bytes = 0; bytes <= all.size(); ++bytes) {
                Bytes buffer =
                    Terminated(Bytes(all.begin(), all.begin() + static_cast<ptrdiff_t>(bytes)));
                for (size_t alignment = 0; alignment < 64; alignment += bytes % 3 + 1) {
                    ASSERT_TRUE(SameAsModel(buffer, 0, UINT32_MAX, target, alignment));
                }
                for (uint32_t left :
                     {0u, 1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u, 129u}) {
                    ASSERT_TRUE(SameAsModel(buffer, 0, left, target, bytes % 64));
                }
            }
        }
    }
}

// A run may begin anywhere in a text, on a character or inside one, and carries the
// status it was given until it changes a character, and for title case the word start
// it was given until it takes a character.
TEST(CaseMapKernels, EveryStartAndIncomingStatus) {
    for (const char* name : {"letters", "latin", "greek", "changing", "words", "digraphs"}) {
        const Script& script = Named(name);
        Bytes buffer = Terminated(Text(script, 120, 5));
        for (CaseTarget target : kTargets) {
            SCOPED_TRACE(std::string(name) + " " + TargetName(target));
            for (size_t start = 0; start + 1 < buffer.size(); ++start) {
                for (int32_t status : {0, 3}) {
                    for (bool wordStart : {true, false}) {
                        ASSERT_TRUE(SameAsModel(buffer, start, UINT32_MAX, target, start, status,
                                                wordStart));
                    }
                }
            }
        }
    }
}

// One character among letters of both cases, at every position of texts longer than two
// blocks of each size: the word start it leaves (or does not) must reach the letter
// after it, in the same block, in the next one, or across a character the run refuses.
TEST(CaseMapKernels, TitleWordStartAtEveryBlockPosition) {
    static const char* const kBetween[] = {
        " ", ".", "_", "-", "'", "(", "@", "\\", "}",  // begin words
        "0", "9", "\t", "\n", "\x7F", "$", "+", "^", "`", "|", "~",  // do not
        "\xC2\xA0", "\xE2\x80\x94", "\xE2\x80\xA8", "\xE3\x80\x80", "\xE3\x80\x81",
        "\xEF\xBC\x8C",                        // no-break space, dash, separator, CJK, fullwidth
        "\xC2\xB0", "\xE4\xB8\x80", "\xD7\x90",  // degree sign, CJK and Hebrew letters
        "\xE4\xB8\x80\xE3\x80\x80",           // a CJK letter, then the ideographic space
        "\xE3\x80\x80\xE4\xB8\x80",           // and the other way round
        "\xC4\xB1",                              // dotless i: its title form is ASCII
        "\xC7\x86", "\xC7\x85",                  // dz with caron, small and title forms
    };
    std::string letters;
    for (size_t i = 0; letters.size() < 140; ++i) letters += "hELLOwORLD"[i % 10];
    for (const char* between : kBetween) {
        SCOPED_TRACE(codec_test::Hex(reinterpret_cast<const uint8_t*>(between),
                                     std::strlen(between)));
        for (size_t at = 0; at <= letters.size(); ++at) {
            std::string text = letters.substr(0, at) + between + letters.substr(at);
            Bytes buffer = Terminated(Bytes(text.begin(), text.end()));
            for (size_t alignment : {size_t{0}, size_t{1}, 63 - at % 64}) {
                for (bool wordStart : {true, false}) {
                    ASSERT_TRUE(SameAsModel(buffer, 0, UINT32_MAX, CaseTarget::Title, alignment,
                                            0, wordStart))
                        << "at " << at;
                }
            }
            // The limit at every character around it.
            for (uint32_t left = at > 2 ? static_cast<uint32_t>(at) - 2 : 0; left < at + 4;
                 ++left) {
                ASSERT_TRUE(SameAsModel(buffer, 0, left, CaseTarget::Title, at % 64));
            }
        }
    }
}

struct Damage {
    const char* what;
    Bytes bytes;
};

const Damage kDamage[] = {
    {"zero byte", {0x00}},
    {"stray trail", {0x80}},
    {"last trail", {0xBF}},
    {"lead alone", {0xC3}},
    {"lead and zero", {0xE2, 0x00}},
    {"3-byte lead with one trail", {0xE2, 0x82}},
    {"4-byte lead with two trails", {0xF0, 0x9F, 0x98}},
    {"overlong A", {0xC1, 0x81}},
    {"overlong zero", {0xC0, 0x80}},
    {"overlong 3-byte", {0xE0, 0x81, 0x81}},
    {"overlong 4-byte", {0xF0, 0x80, 0x81, 0x81}},
    {"surrogate", {0xED, 0xA0, 0x80}},
    {"beyond the code space", {0xF4, 0x90, 0x80, 0x80}},
    {"lead F5", {0xF5, 0x80, 0x80, 0x80}},
    {"lead F8", {0xF8}},
    {"lead FF", {0xFF}},
    {"trail after letter", {'a', 0x80}},
};

// Each kind of damage at every position of texts that span several blocks: the run
// stops where the model does, with everything before converted and nothing after it.
TEST(CaseMapKernels, DamageAtEveryPosition) {
    for (const char* name : {"letters", "russian", "chinese", "arabic", "emoji", "words"}) {
        const Script& script = Named(name);
        Bytes text = Text(script, 90, 3);
        for (const Damage& damage : kDamage) {
            SCOPED_TRACE(std::string(name) + ", " + damage.what);
            for (size_t at = 0; at <= text.size(); ++at) {
                Bytes damaged(text.begin(), text.begin() + static_cast<ptrdiff_t>(at));
                damaged.insert(damaged.end(), damage.bytes.begin(), damage.bytes.end());
                damaged.insert(damaged.end(), text.begin() + static_cast<ptrdiff_t>(at),
                               text.end());
                Bytes buffer = Terminated(damaged);
                for (CaseTarget target : kTargets) {
                    ASSERT_TRUE(SameAsModel(buffer, 0, UINT32_MAX, target, at % 64))
                        << "damage at " << at;
                }
            }
        }
    }
}

// Every code point in order, and again in runs of one 256 between letters: a level that
// skips characters as caseless must skip only those the table gives no partner.
// Characters whose partners have forms of another length stop every run; they are left
// out, so that the runs go through all the others.
bool KeepsLength(uint32_t cp) {
    auto value = static_cast<CodePoint>(cp);
    size_t length = FormLength(cp);
    return !(cp >= 0xD800 && cp <= 0xDFFF) &&
           FormLength(static_cast<uint32_t>(CharToUpper(value))) == length &&
           FormLength(static_cast<uint32_t>(CharToLower(value))) == length &&
           FormLength(static_cast<uint32_t>(CharToTitle(value))) == length;
}

TEST(CaseMapKernels, EveryCodePoint) {
    Bytes all;
    size_t count = 0;
    for (uint32_t cp = 1; cp <= 0x10FFFF; cp += cp < 0x20000 ? 1 : 61) {
        if (KeepsLength(cp)) {
            reference::AppendUTF8(all, cp);
            ++count;
        }
    }
    Bytes pages;
    for (uint32_t page = 0; page < 0x100; ++page) {
        reference::AppendUTF8(pages, 'a' + page % 26);
        for (uint32_t low = 0; low < 0x100; ++low) {
            uint32_t cp = page << 8 | low;
            if (cp != 0 && KeepsLength(cp)) reference::AppendUTF8(pages, cp);
        }
    }
    // The runs must reach the end, or the comparison proves little.
    for (CaseTarget target : kTargets) {
        Outcome whole = Expected(Terminated(all), 0, UINT32_MAX, target, 0);
        ASSERT_EQ(whole.stop, all.size());
        ASSERT_EQ(UINT32_MAX - whole.left, count);
        ASSERT_EQ(Expected(Terminated(pages), 0, UINT32_MAX, target, 0).stop, pages.size());
    }
    for (CaseTarget target : kTargets) {
        for (size_t alignment : {0, 1, 2, 3}) {
            ASSERT_TRUE(SameAsModel(Terminated(all), 0, UINT32_MAX, target, alignment));
            ASSERT_TRUE(SameAsModel(Terminated(pages), 0, UINT32_MAX, target, alignment));
        }
    }
}

// Two pages, the second unreadable: texts that end on the last bytes of the first page,
// so that a load reaching into the next page would fault.
class GuardedPage {
public:
    GuardedPage() {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* map =
            mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = map == MAP_FAILED ? nullptr : static_cast<uint8_t*>(map);
        if (base_ != nullptr) mprotect(base_ + page_, page_, PROT_NONE);
    }
    ~GuardedPage() {
        if (base_ != nullptr) munmap(base_, 2 * page_);
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool ok() const { return base_ != nullptr; }
    // The bytes placed to end at the page's end.
    uint8_t* Place(const Bytes& bytes) {
        uint8_t* at = base_ + page_ - bytes.size();
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }
    void ReadOnly(bool on) { mprotect(base_, page_, on ? PROT_READ : PROT_READ | PROT_WRITE); }

private:
    size_t page_ = 0;
    uint8_t* base_ = nullptr;
};

TEST(CaseMapKernels, TextsEndingAtAnUnreadablePage) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    Bytes all = Text(kScripts[1], 200, 9);
    for (CaseTarget target : kTargets) {
        for (size_t bytes = 0; bytes <= all.size(); ++bytes) {
            Bytes buffer(all.begin(), all.begin() + static_cast<ptrdiff_t>(bytes));
            buffer.push_back(0);
            Outcome expected = Expected(buffer, 0, UINT32_MAX, target, 0);
            for (KernelLevel level : reference::RunnableKernelLevels()) {
                uint8_t* at = page.Place(buffer);
                Outcome got = RunAt(level, at, buffer.size(), 0, UINT32_MAX, target, 0);
                ASSERT_EQ(got, expected) << TargetName(target) << " at " << KernelLevelName(level)
                                         << ", " << bytes << " bytes\n got: " << Describe(got);
            }
        }
    }
}

// A text with no letter to change may lie in memory that cannot be written.
TEST(CaseMapKernels, NothingWrittenWhereNothingChanges) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    Bytes upper;
    for (int i = 0; i < 300; ++i) {
        upper.push_back(static_cast<uint8_t>("THE QUICK BROWN FOX, 1234 [@`{]\n"[i % 32]));
    }
    reference::AppendUTF8(upper, 0x416);  // Cyrillic capital letter zhe
    reference::AppendUTF8(upper, 0x4E2D);
    upper.push_back(0);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        uint8_t* at = page.Place(upper);
        page.ReadOnly(true);
        CaseProgress progress{at, UINT32_MAX, 0, true};
        ConvertCaseRun(level, kTable, CaseTarget::Upper, progress);
        page.ReadOnly(false);
        EXPECT_EQ(progress.at, at + upper.size() - 1) << KernelLevelName(level);
        EXPECT_EQ(progress.status, 0) << KernelLevelName(level);
    }
    // Title case already: a word begins after spaces and punctuation only.
    Bytes title;
    const std::string words = "The Fox, 12ab {Xy}\tnot-Yet Ok. ";
    for (int i = 0; i < 300; ++i) title.push_back(static_cast<uint8_t>(words[i % words.size()]));
    title.push_back(' ');
    reference::AppendUTF8(title, 0x416);
    reference::AppendUTF8(title, 0x3000);
    reference::AppendUTF8(title, 0x4E2D);
    title.push_back(0);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        uint8_t* at = page.Place(title);
        page.ReadOnly(true);
        CaseProgress progress{at, UINT32_MAX, 0, true};
        ConvertCaseRun(level, kTable, CaseTarget::Title, progress);
        page.ReadOnly(false);
        EXPECT_EQ(progress.at, at + title.size() - 1) << KernelLevelName(level);
        EXPECT_EQ(progress.status, 0) << KernelLevelName(level);
        EXPECT_FALSE(progress.wordStart) << KernelLevelName(level);
    }
}

}  // namespace
