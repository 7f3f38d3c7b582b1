// Every string operation fed with damaged text: each call returns and stays inside the
// text. The assertions here only check the positions and counts that come back; a read
// or write outside the text is caught by the sanitizer build (OVIX_SANITIZE, which
// ./test.sh, the README's test command, builds and runs), since the texts sit at the end
// of exact-size heap blocks. A normal build alone does not see such reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "library/frame/ovix.h"
#include "tests/reference/utf8_bytes.h"
#include "tests/strings/strings_test_support.h"

namespace {

class DamagedText {
public:
    explicit DamagedText(uint32_t seed) : random_(seed) {}

    std::string Text() {
        static const char* const pieces[] = {
            "a",
            "B",
            "z",
            " ",
            ",",
            "'",
            "-",
            "\t",
            "7",
            "\xC3\xA9",
            "\xC3\x89",
            "\xC4\xB1",
            "\xC3\x9F",
            "\xC9\x90",
            "\xE2\xB1\xAF",
            "\xE2\x82\xAC",
            "\xE2\x84\xAA",
            "\xF0\x9F\x98\x80",
            "\xCC\x81",
            "\xC7\x86",
            "\xC3\x80\x41\x80",  // resynchronises behind itself from the last byte
            "\xC0\x80",
            "\xC1\x81",
            "\xE0\x80\x80",          // overlong forms
            "\xC3\x80\x80\x80\x80",  // too many trail bytes
            "\xC3",
            "\xE2",
            "\xE2\x82",
            "\xF0\x9F\x98",  // truncated sequences
        };
        std::string text;
        for (int n = Below(12); n > 0; --n) {
            switch (Below(6)) {
                case 0:  // a stray trail byte, often right behind a single byte
                    text.push_back(static_cast<char>(0x80 + Below(64)));
                    break;
                case 1:  // 0xF8-0xFF
                    text.push_back(static_cast<char>(0xF8 + Below(8)));
                    break;
                default:
                    text += pieces[Below(sizeof pieces / sizeof pieces[0])];
            }
        }
        return text;
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

private:
    std::mt19937 random_;
};

// An exact-size heap block of the given size holding the bytes (no terminator added).
class Block {
public:
    Block(const std::string& bytes, size_t size) : size_(std::max<size_t>(size, 1)) {
        data_ = static_cast<char*>(std::malloc(size_));
        std::memset(data_, 0, size_);
        std::memcpy(data_, bytes.data(), std::min(bytes.size(), size_));
    }
    ~Block() { std::free(data_); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    char* get() const { return data_; }
    char* end() const { return data_ + size_; }

private:
    size_t size_;
    char* data_;
};

bool Inside(const char* p, const char* first, const char* last) {
    return p >= first && p <= last;
}

class DamagedTextTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(DamagedTextTest, EveryOperationReturnsInsideTheText) {
    DamagedText random(GetParam());
    for (int round = 0; round < 300; ++round) {
        const std::string a = random.Text();
        const std::string b = random.Text();
        SCOPED_TRACE(::testing::PrintToString(a) + " / " + ::testing::PrintToString(b));
        ExactText ta(a);
        ExactText tb(b);
        const char* zero = ta.end();  // first terminating zero: a holds none inside
        const auto chars = static_cast<uint32_t>(random.Below(8));

        EXPECT_GE(UTF8StrLen(ta.get()), 0);

        // Copies into blocks just large enough for all of a and b.
        {
            Block dest("", a.size() + 1);
            UTF8StrCpy(dest.get(), ta.get());
            UTF8StrNCpy(dest.get(), ta.get(), chars);
            Block joined(b, a.size() + b.size() + 1);
            UTF8StrNCat(joined.get(), ta.get(), chars);
            EXPECT_LT(std::strlen(joined.get()), a.size() + b.size() + 1);
            UTF8StrCat(joined.get(), "");
            Block joinedAll(b, a.size() + b.size() + 1);
            UTF8StrCat(joinedAll.get(), ta.get());
        }

        for (uint32_t n : {0u, 1u, chars, 100u}) {
            for (auto [x, y] : {std::pair{ta.get(), tb.get()}, std::pair{tb.get(), ta.get()},
                                std::pair{ta.get(), ta.get()}}) {
                EXPECT_LE(std::abs(UTF8StrCmp(x, y)), 1);
                EXPECT_LE(std::abs(UTF8StrICmp(x, y)), 1);
                EXPECT_LE(std::abs(UTF8StrNCmp(x, y, n)), 1);
                EXPECT_LE(std::abs(UTF8StrNICmp(x, y, n)), 1);
            }
        }

        for (CaseMode mode : {CASE_LOWER, CASE_UPPER, CASE_TITLE}) {
            const size_t room = static_cast<size_t>(random.Below(8));
            Block text(a, a.size() + 1 + room);
            int32_t status = UTF8ConvertCase(text.get(), chars + 1, text.end() - 1, mode);
            EXPECT_TRUE(status >= -2 && status <= 4);
            EXPECT_LT(std::strlen(text.get()), a.size() + 1 + room);
            Block fixed(a, a.size() + 1);
            status = UTF8ConvertCase(fixed.get(), 100, nullptr, mode);
            EXPECT_TRUE(status >= -2 && status <= 4);
            EXPECT_LE(std::strlen(fixed.get()), a.size());
        }

        // Counts up to the zero, and up to an end with no zero behind it.
        uint32_t columns = 0, characters = 0, bytes = 0;
        EXPECT_GE(UTF8CountChars(ta.get(), nullptr, &columns, &characters, &bytes), -1);
        EXPECT_LE(bytes, a.size());
        EXPECT_GE(UTF8Columns(ta.get(), nullptr), 0);
        {
            Block unterminated(a, a.size());
            const char* end = a.empty() ? unterminated.get() : unterminated.end();
            EXPECT_GE(UTF8CountChars(unterminated.get(), end, &columns, &characters, &bytes), -1);
            EXPECT_LE(bytes, a.size());
            EXPECT_LE(UTF8Columns(unterminated.get(), end), static_cast<int32_t>(a.size()));
        }

        // Navigation, from every position that a caller may pass.
        const char* first = ta.get();
        for (const char* p = first; p < zero; ++p) {
            EXPECT_TRUE(Inside(UTF8NextChar(p), p + 1, zero)) << p - first;
            const char* start = p;
            while (start > first && reference::IsUTF8Trail(*start)) --start;
            if (!reference::IsUTF8Trail(*start)) {
                EXPECT_TRUE(Inside(UTF8MoveChars(p, 1), start, zero));
                EXPECT_EQ(UTF8MoveChars(p, 0), start);
                if (start > first && !reference::IsUTF8Trail(*first)) {
                    EXPECT_TRUE(Inside(UTF8PrevChar(p), first, start - 1));
                    EXPECT_TRUE(Inside(UTF8MoveChars(p, -1), first, start - 1));
                }
            }
            ExactText copy(a);
            char* at = copy.get() + (p - first);
            EXPECT_TRUE(Inside(UTF8EraseChar(at), at, copy.end()));
        }
        for (int32_t count = -1; count < static_cast<int32_t>(a.size()) + 2; ++count) {
            EXPECT_LE(UTF8CharOffset(ta.get(), count), a.size());
        }

        // Search with a searchEnd at, and one past, the haystack's zero.
        for (const char* searchEnd : {zero, zero + 1, first + a.size() / 2}) {
            for (uint32_t ignoreCase : {0u, 1u}) {
                char* found = UTF8StrStr(tb.get(), ta.get(), searchEnd, ignoreCase);
                EXPECT_TRUE(found == nullptr || Inside(found, first, zero - 1));
                found = UTF8StrStr(ta.get(), ta.get(), searchEnd, ignoreCase);
                EXPECT_TRUE(found == nullptr || Inside(found, first, zero - 1));
            }
        }

        // Tokens: each call returns, and the tokens end when the text does.
        for (const char* delimiters : {", ", "\xC3\xA9'", "\x80", "-\xC3"}) {
            ExactText text(a);
            char* save = nullptr;
            int calls = 0;
            for (char* token = UTF8StrTok(text.get(), delimiters, &save); token != nullptr;
                 token = UTF8StrTok(nullptr, delimiters, &save)) {
                EXPECT_TRUE(Inside(token, text.get(), text.end() - 1));
                EXPECT_TRUE(save == nullptr || Inside(save, text.get(), text.end()));
                ASSERT_LE(++calls, static_cast<int>(a.size()));
            }
            EXPECT_EQ(save, nullptr);
        }
        {
            ExactText text(a);
            char* save = nullptr;
            char* token = UTF8StrTok(text.get(), tb.get(), &save);
            EXPECT_TRUE(token == nullptr || Inside(token, text.get(), text.end() - 1));
        }

        // Splicing b into a, the buffer just large enough for the result.
        {
            const int32_t remove = random.Below(static_cast<int>(a.size()) + 3) - 1;
            const int32_t insert = random.Below(static_cast<int>(b.size()) + 3) - 1;
            Block buffer(a, a.size() + 1 + b.size());
            char* textEnd = buffer.get() + a.size() + 1;
            char* newEnd = UTF8Splice(buffer.get(), textEnd, remove, tb.get(), insert);
            EXPECT_TRUE(Inside(newEnd, buffer.get(), buffer.end()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DamagedTextTest, ::testing::Values(1u, 2u, 3u, 20240607u));

// Exact blocks on the host heap; the default pair's choice depends on whether the
// library has been loaded in this process.
uint32_t ExactAllocate(uint8_t** blockOut, uint32_t bytesNeeded) {
    *blockOut = static_cast<uint8_t*>(std::malloc(bytesNeeded));
    return bytesNeeded;
}

void ExactRelease(uint8_t** bufferVar, uint32_t) {
    std::free(*bufferVar);
    *bufferVar = nullptr;
}

TEST(DamagedBuffer, RandomReplacementsStayInsideTheBlock) {
    DamagedText random(7);
    uint32_t capacity = 4;
    auto* buffer = static_cast<uint8_t*>(std::calloc(capacity, 1));
    uint32_t used = 0;
    uint8_t* cursor = buffer;
    std::string model;
    for (int round = 0; round < 2000; ++round) {
        const uint32_t offset = static_cast<uint32_t>(random.Below(static_cast<int>(used) + 3));
        const uint32_t replace = static_cast<uint32_t>(random.Below(6));
        const uint32_t insert = static_cast<uint32_t>(random.Below(9));
        const std::string data = random.Text() + "0123456789";
        cursor = buffer + std::min(offset, used + 1);
        const bool valid = cursor <= buffer + used && replace <= used - (cursor - buffer);
        const size_t at = static_cast<size_t>(cursor - buffer);
        uint32_t result = BufferInsert(&buffer, &used, &capacity, &cursor, replace, insert,
                                       reinterpret_cast<const uint8_t*>(data.data()), ExactAllocate,
                                       ExactRelease);
        if (!valid) {
            EXPECT_EQ(result, OVIX_BUFFER_NOT_FOUND);
            continue;
        }
        ASSERT_EQ(result, OVIX_BUFFER_OK);
        model.replace(at, replace, data.substr(0, insert));
        ASSERT_EQ(std::string(reinterpret_cast<char*>(buffer), used), model);
        ASSERT_LE(used, capacity);
        if (model.size() > 300) {
            cursor = buffer;
            ASSERT_EQ(BufferInsert(&buffer, &used, &capacity, &cursor, used, 0, nullptr,
                                   ExactAllocate, ExactRelease),
                      OVIX_BUFFER_OK);
            model.clear();
        }
    }
    std::free(buffer);
}

}  // namespace
