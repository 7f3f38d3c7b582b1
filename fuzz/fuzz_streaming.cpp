// A file read in small chunks, as the programs read a source too large to hold, against
// the same file held whole: the verdict over the chunks must be DetectEncoding's over the
// whole; decoded the Transcoder's way or ChartStat's, or passed on as units, the text,
// the damage and where the route ended must be the same; and ChartStat's count of the
// source must come to the same table and result code.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_library.h"
#include "fuzz/fuzz_route.h"
#include "fuzz/fuzz_support.h"
#include "platform/exec/exec.h"
#include "tools/chartstat/count_source.h"

namespace {

void ExpectTheSameRoute(const std::string& bytes, uint32_t chunk, const DecodeSettings& settings,
                        bool singleBytes) {
    const RouteRun whole = DecodeBytes(OpenedOvix(), bytes, 0, settings, singleBytes);
    const RouteRun pieces = DecodeBytes(OpenedOvix(), bytes, chunk, settings, singleBytes);
    FUZZ_CHECK(pieces.verdict.encoding == whole.verdict.encoding);
    FUZZ_CHECK(pieces.answer.status == whole.answer.status);
    if (!Succeeded(whole.answer)) return;
    FUZZ_CHECK(pieces.text == whole.text);
    FUZZ_CHECK(pieces.answer.damage.count == whole.answer.damage.count);
    FUZZ_CHECK(pieces.answer.damage.firstOffset == whole.answer.damage.firstOffset);
}

struct Counted {
    SourceCount count;
    std::vector<ChartCount> table;
};

Counted CountBytes(const std::string& bytes, uint32_t chunk) {
    Source source;
    FUZZ_CHECK(BytesAsSource(bytes, chunk, &source));
    ChartCount* table = nullptr;
    Counted counted;
    counted.count = CountOpenSource(OpenedOvix(), &source, &table);
    counted.table.assign(kChartCount, ChartCount{});
    if (table != nullptr) std::memcpy(counted.table.data(), table, sizeof(ChartCount) * kChartCount);
    FreeVec(table);
    CloseSource(&source);
    return counted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint32_t chunk = input.ConsumeIntegralInRange<uint32_t>(16, 80);
    const bool singleBytes = input.ConsumeBool();
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    if (bytes.empty()) return 0;  // an empty file is refused before it is read
    struct OvixIFace* ovix = Ovix();

    const RouteRun judged = DecodeBytes(OpenedOvix(), bytes, chunk, DecodeSettings{});
    FUZZ_CHECK(judged.verdict.length == bytes.size() || judged.verdict.length < bytes.size());
    fuzz::HeapText whole(bytes.data(), bytes.size(), 0, 4);
    FUZZ_CHECK(judged.verdict.encoding ==
               ovix->DetectEncoding(ovix, whole.bytes(), whole.bytes() + bytes.size()));

    DecodeSettings transcoder;
    ExpectTheSameRoute(bytes, chunk, transcoder, singleBytes);
    DecodeSettings chartStat;
    chartStat.damage = DamagePolicy::kReplaceUnlessRefused;
    chartStat.endAtZero = true;
    ExpectTheSameRoute(bytes, chunk, chartStat, false);
    DecodeSettings units;
    units.target = DecodeTarget::kUnits;
    ExpectTheSameRoute(bytes, chunk, units, false);

    const Counted inChunks = CountBytes(bytes, chunk);
    const Counted held = CountBytes(bytes, 0);
    FUZZ_CHECK(inChunks.count.encoding == held.count.encoding);
    FUZZ_CHECK(inChunks.count.failure == held.count.failure);
    FUZZ_CHECK(inChunks.count.error == held.count.error);
    FUZZ_CHECK(inChunks.count.damage.count == held.count.damage.count);
    FUZZ_CHECK(inChunks.count.damage.firstOffset == held.count.damage.firstOffset);
    if (held.count.failure != Failure::kNone) return 0;
    FUZZ_CHECK(inChunks.count.tally.total == held.count.tally.total);
    for (uint32_t chart = 0; chart < kChartCount; ++chart) {
        FUZZ_CHECK(inChunks.table[chart].count == held.table[chart].count);
        FUZZ_CHECK(std::strcmp(inChunks.table[chart].name, held.table[chart].name) == 0);
    }
    return 0;
}
