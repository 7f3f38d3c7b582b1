// The strict UTF-8 check and repair on fuzzer-chosen bytes and cuts: every kernel level
// gives what the plain code gives, a text in three pieces gives what it gives whole, the
// repair is well-formed and checks clean, and well-formed text is copied unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/frame/ovix.h"
#include "library/kernels/level.h"
#include "library/kernels/validate.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/utf8_strict.h"

namespace {

using fuzz::Exactly;
using fuzz::HeapText;
using ovix::kernels::KernelLevel;

struct Outcome {
    uint64_t illFormed;
    uint64_t first;
    std::vector<uint8_t> repaired;
    bool operator==(const Outcome&) const = default;
};

// A check and a repair at `level`, the text cut at `cuts[0]` and `cuts[1]`; each piece
// and each destination is a heap block of its exact size.
Outcome InPieces(KernelLevel level, const std::vector<uint8_t>& text, const size_t (&cuts)[2]) {
    UTF8Scan check, repair;
    UTF8ScanBegin(&check);
    UTF8ScanBegin(&repair);
    Outcome out{};
    size_t from = 0;
    for (size_t i = 0; i <= 2; ++i) {
        size_t to = i < 2 ? cuts[i] : text.size();
        HeapText piece(text.data() + from, to - from);
        ovix::kernels::CheckUTF8Piece(level, check, piece.bytes(), piece.size());
        size_t room = 3 * (piece.size() + 3);
        auto dest = Exactly<uint8_t>(room);
        size_t written =
            ovix::kernels::RepairUTF8Piece(level, repair, piece.bytes(), piece.size(), dest.get());
        FUZZ_CHECK(written <= room);
        out.repaired.insert(out.repaired.end(), dest.get(), dest.get() + written);
        from = to;
    }
    FUZZ_CHECK(check.offset == text.size() && repair.offset == text.size());
    auto last = Exactly<uint8_t>(3);
    ovix::kernels::EndUTF8Scan(check, nullptr);
    size_t written = ovix::kernels::EndUTF8Scan(repair, last.get());
    out.repaired.insert(out.repaired.end(), last.get(), last.get() + written);
    FUZZ_CHECK(check.illFormed == repair.illFormed);
    FUZZ_CHECK(check.firstIllFormed == repair.firstIllFormed);
    out.illFormed = repair.illFormed;
    out.first = repair.firstIllFormed;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider provider(data, size);
    size_t first = provider.ConsumeIntegral<uint16_t>();
    size_t second = provider.ConsumeIntegral<uint16_t>();
    std::vector<uint8_t> body = provider.ConsumeRemainingBytes<uint8_t>();
    const size_t n = body.size();

    // The whole text through the exported functions.
    HeapText text(body.data(), n);
    uint64_t at = 0;
    uint64_t count = UTF8CountIllFormed(text.chars(), n, &at);
    auto dest = Exactly<char>(3 * n);
    UTF8Scan scan;
    size_t written = UTF8Repair(text.chars(), n, dest.get(), &scan);
    FUZZ_CHECK(written <= 3 * n);
    FUZZ_CHECK(scan.illFormed == count && scan.firstIllFormed == at);
    FUZZ_CHECK(count == 0 ? at == UINT64_MAX : at < n);
    FUZZ_CHECK((count == 0) == reference::IsStrictUTF8(body.data(), n));
    const auto* repaired = reinterpret_cast<const uint8_t*>(dest.get());
    FUZZ_CHECK(reference::IsStrictUTF8(repaired, written));
    HeapText again(repaired, written);
    FUZZ_CHECK(UTF8CountIllFormed(again.chars(), written, nullptr) == 0);
    if (count == 0) FUZZ_CHECK(written == n && (n == 0 || std::memcmp(repaired, body.data(), n) == 0));

    // Every level, whole and in three pieces, gives the plain code's answer for the whole.
    const Outcome whole{count, at, std::vector<uint8_t>(repaired, repaired + written)};
    size_t cuts[2] = {n == 0 ? 0 : first % (n + 1), n == 0 ? 0 : second % (n + 1)};
    if (cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
    const size_t none[2] = {0, 0};
    FUZZ_CHECK(InPieces(KernelLevel::Scalar, body, none) == whole);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        FUZZ_CHECK(InPieces(level, body, none) == whole);
        FUZZ_CHECK(InPieces(level, body, cuts) == whole);
    }
    return 0;
}
