// Upper-, lower- and title casing of strings that span the blocks the fast paths take:
// runs of letters broken by characters whose partners are longer or shorter, damage,
// word starts, the end of the string and the character limit at every position around
// a block's size, with and without room to grow. A model that maps one character at a
// time through CharToUpper, CharToLower, or for title case CharToTitle and the category
// tests, says what the string, the status and the bytes behind it must be.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/codec/codec_test_support.h"
#include "tests/reference/utf8_decode.h"
#include "tests/reference/utf8_encode.h"
#include "tests/reference/title_rule.h"

namespace {

struct Converted {
    std::string buffer;  // the whole buffer afterwards, terminator and room included
    int32_t status;
    bool operator==(const Converted&) const = default;
};

std::string Printable(const std::string& bytes) {
    return " " + codec_test::Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

size_t FormLength(uint32_t cp) {
    char form[4];
    return reference::WriteUTF8(cp, form);
}

// The text is well-formed but for damage that the character reader rejects where it
// stands (a lead byte without its trail bytes, a byte from F8 up, a trail byte after
// ASCII). `room` bytes of zero follow the terminator; `grow` says whether the buffer's
// end is passed as its last byte (else null: no growth).
Converted Model(const std::string& text, size_t room, bool grow, uint32_t count, CaseMode mode) {
    Converted c{text + std::string(room + 1, '\0'), 0};
    std::string& b = c.buffer;
    const size_t last = b.size() - 1;
    size_t p = 0;
    bool wordStart = true;
    for (uint32_t done = 0; done < count && b[p] != 0; ++done) {
        uint32_t cp = 0;
        size_t end = b.find('\0', p);
        size_t length =
            reference::DecodeUTF8(reinterpret_cast<const uint8_t*>(&b[p]), end - p, &cp);
        if (length == 0) {
            c.status = -1;
            return c;
        }
        auto value = static_cast<CodePoint>(cp);
        CodePoint mapped = mode == CASE_UPPER   ? CharToUpper(value)
                           : mode == CASE_LOWER ? CharToLower(value)
                                                : reference::TitlePartner(value, &wordStart);
        auto partner = static_cast<uint32_t>(mapped);
        if (partner == cp) {
            p += length;
            continue;
        }
        size_t newLength = FormLength(partner);
        size_t tail = end - (p + length);
        if (newLength > length && (!grow || p + newLength + tail - 1 >= last)) {
            c.status = -2;
            return c;
        }
        // The tail moves whole and a zero follows it; bytes further on stay as they were.
        std::string rest = b.substr(p + length, tail);
        b.replace(p + newLength, tail, rest);
        b[p + newLength + tail] = 0;
        reference::WriteUTF8(partner, &b[p]);
        c.status = static_cast<int32_t>(newLength);
        p += newLength;
    }
    return c;
}

Converted Library(const std::string& text, size_t room, bool grow, uint32_t count, CaseMode mode) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + room + 1, '\0');
    char* bufEnd = grow ? &buffer.back() : nullptr;
    int32_t status = mode == CASE_UPPER   ? UTF8ToUpper(buffer.data(), count, bufEnd)
                     : mode == CASE_LOWER ? UTF8ToLower(buffer.data(), count, bufEnd)
                     : mode == CASE_TITLE ? UTF8ToTitle(buffer.data(), count, bufEnd)
                                          : UTF8ConvertCase(buffer.data(), count, bufEnd, mode);
    return Converted{std::string(buffer.begin(), buffer.end()), status};
}

::testing::AssertionResult AsModelSays(const std::string& text, size_t room, bool grow,
                                       uint32_t count, CaseMode mode) {
    Converted expected = Model(text, room, grow, count, mode);
    Converted got = Library(text, room, grow, count, mode);
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (mode == CASE_UPPER ? "upper" : mode == CASE_LOWER ? "lower" : "title")
           << ", count " << count << ", room " << room
           << (grow ? "" : " (no growth)") << "\n text:     " << Printable(text)
           << "\n got:      " << got.status << Printable(got.buffer)
           << "\n expected: " << expected.status << Printable(expected.buffer);
}

// Letters of both cases in long runs, each run of one script, and now and then a
// character whose partner has another length: ı and ſ (upper 1 byte), K and Ω signs
// (lower 1 and 2 bytes), Ⱥ and ɐ (partners of 3 bytes).
std::string Letters(size_t count, unsigned seed) {
    static const uint32_t kOdd[] = {0x131, 0x17F, 0x212A, 0x2126, 0x23A, 0x250, 0x2C65, 0x1E9E};
    std::mt19937 random(seed);
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        unsigned pick = random() % 100;
        uint32_t cp = pick < 55   ? 'a' + random() % 26
                      : pick < 75 ? 'A' + random() % 26
                      : pick < 82 ? ' '
                      : pick < 88 ? 0x430 + random() % 32
                      : pick < 92 ? 0x4E00 + random() % 100
                      : pick < 95 ? 0x1F600 + random() % 16
                                  : kOdd[random() % 8];
        reference::AppendUTF8(text, cp);
    }
    return text;
}

// Words for title case: letters between punctuation, spaces and connectors, which begin
// words, and digits, symbols and controls, which do not; ASCII and other scripts' ones
// (CJK and fullwidth punctuation, the ideographic and no-break spaces, dashes), the
// digraphs in their three forms and characters whose title form has another length
// (ı and ſ, ɐ and ɥ, ẞ), among ideographs that caseless runs take.
std::string Words(size_t count, unsigned seed) {
    static const uint32_t kStarts[] = {' ', '.', ',', '-', '_', '(', ']', '"', '/', 0xA0,
                                       0x2014, 0x201C, 0x3000, 0x3001, 0x300C, 0xFF0C, 0x2028};
    static const uint32_t kNone[] = {'0', '7', '\t', '\n', '$', '+', '^', '`', '|', 0xB0, 0x2190};
    static const uint32_t kOdd[] = {0x131, 0x17F, 0x1F2, 0x250, 0x265, 0x1C4, 0x1C5,
                                    0x1C6, 0x1CA, 0x1CB, 0x1F88, 0xAB53, 0x1E9E};
    std::mt19937 random(seed);
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        unsigned pick = random() % 100;
        uint32_t cp = pick < 45   ? 'a' + random() % 26
                      : pick < 60 ? 'A' + random() % 26
                      : pick < 72 ? kStarts[random() % std::size(kStarts)]
                      : pick < 80 ? kNone[random() % std::size(kNone)]
                      : pick < 86 ? 0x430 + random() % 64
                      : pick < 92 ? 0x4E00 + random() % 100
                                  : kOdd[random() % std::size(kOdd)];
        reference::AppendUTF8(text, cp);
    }
    return text;
}

constexpr CaseMode kModes[] = {CASE_UPPER, CASE_LOWER, CASE_TITLE};

TEST(CaseBlocks, EveryLengthAroundTheBlocks) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::string all = Letters(160, seed);
        for (CaseMode mode : kModes) {
            for (size_t bytes = 0; bytes <= all.size(); ++bytes) {
                std::string text = all.substr(0, bytes);
                for (size_t room : {0, 1, 3, 40}) {
                    for (bool grow : {false, true}) {
                        ASSERT_TRUE(AsModelSays(text, room, grow, UINT32_MAX, mode));
                    }
                }
            }
        }
    }
}

TEST(CaseBlocks, CharacterLimitAnywhere) {
    std::string text = Letters(150, 7);
    for (CaseMode mode : kModes) {
        for (uint32_t count = 0; count <= 152; ++count) {
            ASSERT_TRUE(AsModelSays(text, 30, true, count, mode));
        }
    }
}

// Damage the reader rejects where it stands, after ASCII so that no lead byte lies in
// reach behind it: the conversion stops there with -1, all before it converted.
TEST(CaseBlocks, DamageAnywhere) {
    static const char* const kDamage[] = {
        "abc\xC3"
        "A",
        "abc\xE2\x82"
        "b",
        "abc\xF8", "abc\x80", "abc\xF0\x9F\x98 "};
    std::string text = Letters(100, 11);
    for (const char* damage : kDamage) {
        for (size_t at = 0; at <= text.size(); ++at) {
            // Damage goes in front of a character.
            if (at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80) continue;
            std::string damaged = text.substr(0, at) + damage + text.substr(at);
            for (CaseMode mode : kModes) {
                ASSERT_TRUE(AsModelSays(damaged, 8, true, UINT32_MAX, mode)) << "at " << at;
            }
        }
    }
}

// Word starts at every position around the blocks, with and without room for the title
// forms that grow, and the character limit anywhere among them.
TEST(CaseBlocks, WordsAroundTheBlocks) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::string all = Words(150, seed);
        for (CaseMode mode : kModes) {
            for (size_t bytes = 0; bytes <= all.size(); ++bytes) {
                std::string text = all.substr(0, bytes);
                for (size_t room : {0, 2, 40}) {
                    for (bool grow : {false, true}) {
                        ASSERT_TRUE(AsModelSays(text, room, grow, UINT32_MAX, mode));
                    }
                }
            }
        }
    }
    std::string text = Words(150, 9);
    for (CaseMode mode : kModes) {
        for (uint32_t count = 0; count <= 152; ++count) {
            ASSERT_TRUE(AsModelSays(text, 30, true, count, mode));
        }
    }
}

// ConvertCase with the same modes takes the same path as the named operations.
TEST(CaseBlocks, ConvertCaseAsTheNamedOperations) {
    std::string text = Letters(140, 13);
    for (CaseMode mode : kModes) {
        Converted named = Library(text, 20, true, UINT32_MAX, mode);
        std::vector<char> buffer(text.begin(), text.end());
        buffer.resize(text.size() + 21, '\0');
        int32_t status = UTF8ConvertCase(buffer.data(), UINT32_MAX, &buffer.back(), mode);
        EXPECT_EQ(status, named.status);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), named.buffer);
    }
}

}  // namespace
