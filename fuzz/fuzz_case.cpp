// Case conversion on fuzzer-chosen bytes: the run that keeps lengths at every kernel
// level against the Scalar level (the table read a character at a time), for upper,
// lower and title case, from a chosen start, with a chosen limit and word start, each in
// an exact heap block so that a read or a write past the terminator is caught; then the
// whole operation, which must leave a terminated string in its buffer and, on
// well-formed text, write what a character-at-a-time model of it writes, whichever
// level it runs at.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/chars/tables.h"
#include "library/frame/ovix.h"
#include "library/kernels/case_map.h"
#include "library/kernels/level.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/title_rule.h"
#include "tests/reference/utf8_decode.h"
#include "tests/reference/utf8_encode.h"

namespace {

using namespace ovix::kernels;

const CasePropertyTable kTable = {
    PropPageIndex,    PropPages,        PropWords,           PropTwoByteUpper,
    PropTwoByteLower, PropTwoByteTitle, PropTwoByteWordStarts};

struct Outcome {
    std::vector<uint8_t> bytes;
    size_t stop;
    uint32_t left;
    int32_t status;
    bool wordStart;
    bool operator==(const Outcome&) const = default;
};

Outcome Run(KernelLevel level, const std::string& text, size_t start, uint32_t left,
            CaseTarget target, bool wordStart) {
    fuzz::HeapText s(text, 0, 1);
    CaseProgress progress{s.bytes() + start, left, 0, wordStart};
    ConvertCaseRun(level, kTable, target, progress);
    FUZZ_CHECK(progress.at >= s.bytes() + start && progress.at <= s.bytes() + s.size());
    FUZZ_CHECK(progress.left <= left);
    return Outcome{std::vector<uint8_t>(s.bytes(), s.bytes() + s.size() + 1),
                   static_cast<size_t>(progress.at - s.bytes()), progress.left, progress.status,
                   progress.wordStart};
}

size_t FormLength(uint32_t cp) {
    char form[4];
    return reference::WriteUTF8(cp, form);
}

// Shortest forms only, no surrogates, nothing past U+10FFFF.
bool WellFormed(const std::string& text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* end = p + text.size();
    while (p < end) {
        uint32_t cp = 0;
        size_t length = reference::DecodeUTF8(p, end, &cp);
        if (length == 0 || length != FormLength(cp) || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp > 0x10FFFF) {
            return false;
        }
        p += length;
    }
    return true;
}

// The whole operation on well-formed text, a character at a time by the per-character
// mappings and category tests: the buffer (`room` zeros after the terminator, its last
// byte the end of the buffer) and the status.
std::pair<std::vector<uint8_t>, int32_t> Modelled(const std::string& text, size_t room,
                                                   uint32_t count, CaseMode mode) {
    std::vector<uint8_t> b(text.begin(), text.end());
    b.resize(text.size() + 1 + room, 0);
    int32_t status = 0;
    size_t p = 0;
    size_t end = text.size();
    bool wordStart = true;
    for (uint32_t done = 0; done < count && p < end; ++done) {
        uint32_t cp = 0;
        size_t length = reference::DecodeUTF8(&b[p], end - p, &cp);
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
        // The string's last byte must lie before the buffer's, which holds the terminator.
        if (newLength > length && p + newLength + tail >= b.size()) return {b, -2};
        std::vector<uint8_t> rest(b.begin() + static_cast<ptrdiff_t>(p + length),
                                  b.begin() + static_cast<ptrdiff_t>(end));
        std::copy(rest.begin(), rest.end(), b.begin() + static_cast<ptrdiff_t>(p + newLength));
        end = p + newLength + tail;
        b[end] = 0;
        reference::WriteUTF8(partner, reinterpret_cast<char*>(&b[p]));
        status = static_cast<int32_t>(newLength);
        p += newLength;
    }
    return {b, status};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const CaseTarget targets[] = {CaseTarget::Upper, CaseTarget::Lower, CaseTarget::Title};
    const CaseTarget target = targets[input.ConsumeIntegralInRange<size_t>(0, 2)];
    const bool wordStart = input.ConsumeBool();
    const uint32_t left = input.ConsumeBool() ? UINT32_MAX : input.ConsumeIntegral<uint8_t>();
    const uint32_t room = input.ConsumeIntegralInRange<uint32_t>(0, 16);
    std::string text = input.ConsumeRemainingBytesAsString();
    text = text.substr(0, text.find('\0'));
    const size_t start = text.empty() ? 0 : data[0] % (text.size() + 1);

    Outcome plain = Run(KernelLevel::Scalar, text, start, left, target, wordStart);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        FUZZ_CHECK(Run(level, text, start, left, target, wordStart) == plain);
    }

    // The whole operation, with room to grow behind the terminator.
    fuzz::HeapText whole(text, 0, 1 + room);
    char* last = whole.chars() + text.size() + room;
    const CaseMode mode = target == CaseTarget::Upper   ? CASE_UPPER
                          : target == CaseTarget::Lower ? CASE_LOWER
                                                        : CASE_TITLE;
    int32_t status = UTF8ConvertCase(whole.chars(), left, last, mode);
    FUZZ_CHECK(status >= -2 && status <= 4);
    FUZZ_CHECK(std::memchr(whole.chars(), 0, text.size() + 1 + room) != nullptr);
    if (WellFormed(text)) {
        auto [bytes, expected] = Modelled(text, room, left, mode);
        FUZZ_CHECK(status == expected);
        FUZZ_CHECK(std::memcmp(whole.bytes(), bytes.data(), bytes.size()) == 0);
    }
    return 0;
}
