// Encoding detection and byte order swapping on fuzzer-chosen buffers: detection reads
// only the buffer and names a known encoding; swapping twice gives the buffer back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/frame/ovix.h"
#include "library/kernels/byte_swap.h"
#include "library/kernels/detect.h"
#include "library/kernels/level.h"
#include "tests/reference/kernel_levels.h"

namespace {

using namespace ovix::kernels;

// Every kernel the processor runs names the same encoding as the plain loop and swaps
// the same bytes, whatever the buffer's alignment.
void CompareLevels(const uint8_t* bytes, size_t size) {
    uint32_t plain = DetectByContent(KernelLevel::Scalar, bytes, bytes + size);
    std::vector<uint8_t> plain16(bytes, bytes + size);
    std::vector<uint8_t> plain32(bytes, bytes + size);
    SwapUnits16(KernelLevel::Scalar, plain16.data(), size / 2);
    SwapUnits32(KernelLevel::Scalar, plain32.data(), size / 4);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        FUZZ_CHECK(DetectByContent(level, bytes, bytes + size) == plain);
        std::vector<uint8_t> swapped(bytes, bytes + size);
        SwapUnits16(level, swapped.data(), size / 2);
        FUZZ_CHECK(swapped == plain16);
        swapped.assign(bytes, bytes + size);
        SwapUnits32(level, swapped.data(), size / 4);
        FUZZ_CHECK(swapped == plain32);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    auto swapAs = static_cast<EncodingId>(input.ConsumeIntegralInRange<uint32_t>(0, 9));
    std::vector<uint8_t> body = input.ConsumeRemainingBytes<uint8_t>();

    fuzz::HeapText text(body.data(), body.size());
    EncodingId found = DetectEncoding(text.bytes(), text.end());
    FUZZ_CHECK(found <= ENC_ASCII_GUESSED);
    uint32_t mark = BOMLength(found);
    FUZZ_CHECK(mark <= 4 && mark <= text.size());
    FUZZ_CHECK(DetectEncoding(text.bytes(), text.bytes()) <= ENC_ASCII_GUESSED);
    CompareLevels(text.bytes(), text.size());
    if (text.size() > 1) CompareLevels(text.bytes() + 1, text.size() - 1);

    // Swapping works on 16-bit units: the text's own block is the heap's, so aligned.
    for (EncodingId encoding : {found, swapAs}) {
        int32_t first = SwapByteOrder(text.bytes(), text.end(), encoding);
        // UTF-32 leaves a final half unit of a 4n + 2 length alone: a remainder of 2.
        FUZZ_CHECK(first == static_cast<int32_t>(text.size()) || first == 0 || first == -1 ||
                   first == 2);
        int32_t second = SwapByteOrder(text.bytes(), text.end(), encoding);
        FUZZ_CHECK(second == first);
        FUZZ_CHECK(body.empty() || std::memcmp(text.bytes(), body.data(), body.size()) == 0);
    }
    return 0;
}
