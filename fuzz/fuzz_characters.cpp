// The single-character decoders and navigation at every position of a fuzzer-chosen
// text: values and errors in range, positions that stay inside the text (or in the 3
// bytes before it that resynchronisation may read), and no byte read outside.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/frame/ovix.h"
#include "tests/reference/utf8_bytes.h"

namespace {

using fuzz::HeapText;
using fuzz::Inside;
using reference::IsUTF8Trail;

constexpr size_t kResyncFront = 3;

void Decoders(const std::vector<uint8_t>& body, const uint8_t* front) {
    // One zero behind the text: the lead byte at `end` is read by design, and the stream
    // decoders have no end and stop at the zero.
    HeapText text(body.data(), body.size(), kResyncFront, 1, front);
    for (uint32_t i = 0; i < text.size(); ++i) {
        const char* position = text.chars() + i;
        const char* next = nullptr;
        CodePoint cp = UTF8GetCodePoint(position, text.end(), &next);
        FUZZ_CHECK(cp >= -2 && cp <= 0x10FFFF);
        // Resynchronisation may begin decoding up to 2 bytes before a trail byte.
        if (cp >= 0) FUZZ_CHECK(Inside(next, position - 2, text.end() + 1));
        if (cp == -1 && next != nullptr) FUZZ_CHECK(Inside(next, position - 4, text.end() + 1));

        next = nullptr;
        uint32_t unit = UTF8GetUTF16Char(position, text.end(), &next);
        FUZZ_CHECK(unit <= 0xFFFF || unit >= 0xFFFFFFFEu ||
                   SurrogatePairToCodePoint(unit) >= 0x10000);
        FUZZ_CHECK((cp < 0) == (unit >= 0xFFFFFFFEu));

        CodePoint strict = 0;
        const char* after = UTF8DecodeChar(position, &strict);
        FUZZ_CHECK(Inside(after, position + 1, position + 4));
        FUZZ_CHECK(strict >= -3 && strict <= 0x10FFFF);

        uint32_t loose = 0;
        uint32_t errors = 0;
        after = UTF8DecodeCharLoose(position, &loose, &errors);
        FUZZ_CHECK(Inside(after, position + 1, text.end() + 1));

        FUZZ_CHECK(UTF8IsCharStart(position) == (IsUTF8Trail(text.bytes()[i]) ? 0 : 1));
        const char* skipped = UTF8SkipTrailBytes(position);
        FUZZ_CHECK(Inside(skipped, position, text.end()) && !IsUTF8Trail(*skipped));

        // Every range in the text, empty ones at the very end included.
        for (uint32_t j = i; j <= text.size() && j < i + 8; ++j) {
            // A start on a trail byte may count from a lead byte up to 3 bytes before it.
            uint32_t count = UTF8CountBetween(position, text.chars() + j);
            FUZZ_CHECK(count <= j - i + 3);
        }
    }
    // Exactly the text's bytes: counting must not look at the byte behind the range.
    HeapText exact(body.data(), body.size(), kResyncFront, 0, front);
    for (uint32_t i = 0; i <= exact.size(); ++i) {
        uint32_t count = UTF8CountBetween(exact.chars() + i, exact.end());
        FUZZ_CHECK(count <= exact.size() - i + 3);
        FUZZ_CHECK(UTF8CountBetween(exact.end(), exact.chars() + i) == 0);
    }
}

void Navigation(const std::vector<uint8_t>& body, int32_t moveChoice, uint32_t eraseAt) {
    // Navigation reads no end; the zero guard in front and the terminator bound it.
    HeapText text(body.data(), body.size(), kResyncFront, 1);
    // A move forward passes terminators as characters too: each of `ahead` steps goes
    // at least one byte, so as many zeros as text bytes keep every move inside.
    HeapText roomy(body.data(), body.size(), kResyncFront, body.size() + 1);
    const char* low = text.chars() - kResyncFront;
    uint32_t startsBefore = 0;
    for (uint32_t i = 0; i < text.size(); ++i) {
        const char* position = text.chars() + i;
        const char* next = UTF8NextChar(position);
        FUZZ_CHECK(Inside(next, position + 1, text.end()));
        const char* previous = UTF8PrevChar(position);
        FUZZ_CHECK(Inside(previous, low, position - 1));

        auto ahead = static_cast<int32_t>(text.size() - i);
        int32_t count = moveChoice % (ahead + static_cast<int32_t>(startsBefore) + 1);
        if (count > ahead) count = ahead - count;
        if (count < -static_cast<int32_t>(startsBefore))
            count = -static_cast<int32_t>(startsBefore);
        const char* from = roomy.chars() + i;
        const char* moved = UTF8MoveChars(from, count);
        FUZZ_CHECK(Inside(moved, roomy.chars() - kResyncFront, roomy.end() + (text.size() - i)));
        if (!IsUTF8Trail(text.bytes()[i])) ++startsBefore;

        uint32_t offset = UTF8CharOffset(position, count < 0 ? -count : count);
        FUZZ_CHECK(offset <= text.size() - i);
    }

    HeapText erased(body.data(), body.size(), kResyncFront, 1);
    if (erased.size() > 0) {
        char* position = erased.chars() + eraseAt % erased.size();
        char* after = UTF8EraseChar(position);
        FUZZ_CHECK(Inside(after, position, erased.end() + 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    int32_t moveChoice = input.ConsumeIntegral<int16_t>();
    uint32_t eraseAt = input.ConsumeIntegral<uint16_t>();
    uint8_t front[kResyncFront] = {};
    input.ConsumeData(front, sizeof front);
    std::vector<uint8_t> body = input.ConsumeRemainingBytes<uint8_t>();
    if (body.size() > 4096) body.resize(4096);

    Decoders(body, front);
    Navigation(body, moveChoice, eraseAt);
    return 0;
}
