// Case conversion on fuzzer-chosen bytes: the run that keeps lengths at every kernel
// level against the Scalar level (the table read a character at a time), for upper,
// lower and title case, from a chosen start, with a chosen limit and word start, each in
// an exact heap block so that a read or a write past the terminator is caught; then the
// whole operation, which must leave a terminated string in its buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/chars/tables.h"
#include "library/frame/ovix.h"
#include "library/kernels/case_map.h"
#include "library/kernels/level.h"
#include "tests/reference/kernel_levels.h"

namespace {

using namespace ovix::kernels;

const CasePropertyTable kTable = {PropPageIndex, PropPages, PropWords,
                                                      PropTwoByteUpper, PropTwoByteLower};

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
    return 0;
}
