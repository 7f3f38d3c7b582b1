// A file read in small chunks, as the programs read a source too large to hold, against
// the same file held whole: the encoding judged over the chunks must be DetectEncoding's
// over the whole, and ChartStat's count in chunks (conversion to UTF-8 carrying units,
// pairs and characters over the edges) must come to the whole count, or fail where it
// fails.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "fuzz/fuzz_library.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/dos.h"
#include "platform/exec/exec.h"
#include "tools/chartstat/count_source.h"
#include "tools/pipeline/source/chunk_window.h"
#include "tools/pipeline/decode/detect_source.h"
#include "tools/pipeline/decode/make_utf8.h"
#include "tools/pipeline/source/text_buffer.h"

namespace {

// The bytes as a source to be read in chunks: a nameless temporary file.
SourceStream Spooled(const std::vector<uint8_t>& contents) {
    BPTR file = OpenTemporary();
    FUZZ_CHECK(file != nullptr);
    const auto n = static_cast<int32_t>(contents.size());
    FUZZ_CHECK(Write(file, contents.data(), n) == n);
    FUZZ_CHECK(ChangeFilePosition(file, 0, OFFSET_BEGINNING) != DOSFALSE);
    return SourceStream{file, true, true, contents.size()};
}

// ChartStat's run over the whole text, without its messages' order: the result code and
// the tally.
int32_t CountWhole(struct OvixIFace* ovix, const std::vector<uint8_t>& contents,
                   ChartCount* table, ChartTally* tally) {
    auto n = static_cast<uint32_t>(contents.size());
    TextBuffer buffer = AllocateText(uint64_t{n} + kTrailingZeros);
    FUZZ_CHECK(buffer.text != nullptr);
    std::memcpy(buffer.text, contents.data(), n);
    buffer.size = n;
    EncodingId encoding = ovix->DetectEncoding(ovix, buffer.text, buffer.text + n);
    RemoveByteOrderMark(ovix, &buffer, encoding);
    const uint32_t length = MakeUTF8(ovix, &buffer, encoding);
    int32_t result = ERROR_NO_FREE_STORE;
    if (length != 0) {
        *tally = TallyCharts(ovix, table, reinterpret_cast<const char*>(buffer.text), length);
        result = 0;
    }
    ReleaseText(&buffer);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const ChunkSizes sizes{0, input.ConsumeIntegralInRange<uint32_t>(16, 80)};
    std::vector<uint8_t> contents = input.ConsumeRemainingBytes<uint8_t>();
    if (contents.empty()) return 0;  // an empty file is refused before it is read
    struct OvixIFace* ovix = Ovix();

    SourceStream source = Spooled(contents);
    ChunkWindow window;
    FUZZ_CHECK(AllocateWindow(&window, sizes.chunk));
    SourceVerdict verdict;
    FUZZ_CHECK(DetectSource(ovix, &source, &window, false, &verdict) == 0);
    FUZZ_CHECK(verdict.length == contents.size() || (!verdict.lengthKnown && verdict.length < contents.size()));
    std::vector<uint8_t> whole(contents.size() + 4, 0);
    std::memcpy(whole.data(), contents.data(), contents.size());
    FUZZ_CHECK(verdict.encoding ==
               ovix->DetectEncoding(ovix, whole.data(), whole.data() + contents.size()));
    ReleaseWindow(&window);

    FUZZ_CHECK(ChangeFilePosition(source.file, 0, OFFSET_BEGINNING) != DOSFALSE);
    std::vector<ChartCount> inChunks(kChartCount), held(kChartCount);
    ChartTally wholeTally{true, 0, false};
    const SourceCount counted = CountSourceInChunks(ovix, &source, sizes, inChunks.data());
    const int32_t wholeResult = CountWhole(ovix, contents, held.data(), &wholeTally);
    CloseSource(&source);
    FUZZ_CHECK(counted.encoding == verdict.encoding);
    // A count that a damaged sequence ended is told apart by the tally below.
    const int32_t chunked = counted.failure == Failure::kCharts ? 0 : counted.error;
    FUZZ_CHECK(chunked == wholeResult);
    if (chunked != 0) return 0;
    const ChartTally& chunkedTally = counted.tally;
    FUZZ_CHECK(chunkedTally.complete == wholeTally.complete);
    if (!wholeTally.complete) return 0;
    FUZZ_CHECK(chunkedTally.total == wholeTally.total);
    for (uint32_t chart = 0; chart < kChartCount; ++chart) {
        FUZZ_CHECK(inChunks[chart].count == held[chart].count);
        FUZZ_CHECK(std::strcmp(inChunks[chart].name, held[chart].name) == 0);
    }
    return 0;
}
