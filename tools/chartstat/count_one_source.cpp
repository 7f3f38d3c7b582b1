// One file of a corpus: the same load, conversion and tally as a run on that file alone.
#include "tools/chartstat/count_one_source.h"

#include "platform/dos/dos.h"
#include "platform/exec/exec.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/count_charts.h"
#include "tools/pipeline/load_file.h"
#include "tools/pipeline/make_utf8.h"

namespace {

// The AmigaDOS error level of a run that failed.
constexpr int32_t kFailed = 10;

void Fail(SourceCounts* result, Failure failure, int32_t error) {
    result->status = SourceStatus::kFailed;
    result->failure = failure;
    result->error = error;
    result->codePoints = 0;
    result->charts.clear();
}

// The charts the tally filled, in chart order.
void KeepCharts(const ChartCount* table, SourceCounts* result) {
    for (uint32_t chart = 0; chart < kChartCount; ++chart) {
        const ChartCount& entry = table[chart];
        if (entry.count == 0) continue;
        result->charts.push_back(ChartTotal{chart, entry.first, entry.last, entry.count,
                                            std::string(entry.name)});
    }
}

void CountText(struct OvixIFace* ovix, const TextBuffer& buffer, uint32_t length,
               SourceCounts* result) {
    auto* table =
        static_cast<ChartCount*>(AllocVec(sizeof(ChartCount) * kChartCount, MEMF_CLEAR));
    if (table == nullptr) {
        Fail(result, Failure::kNoMemory, ERROR_NO_FREE_STORE);
        return;
    }
    const ChartTally tally =
        TallyCharts(ovix, table, reinterpret_cast<const char*>(buffer.text), length);
    if (tally.complete) {
        result->codePoints = tally.total;
        KeepCharts(table, result);
    } else {
        Fail(result, Failure::kCharts, kFailed);
    }
    FreeVec(table);
}

}  // namespace

void CountOneSource(struct OvixIFace* ovix, SourceCounts* result) {
    result->status = SourceStatus::kCounted;
    result->failure = Failure::kNone;
    result->error = 0;
    result->codePoints = 0;
    result->charts.clear();
    TextBuffer buffer;
    if (int32_t error = LoadFile(result->path.c_str(), &buffer)) {
        // A file too large for 32-bit sizes is, as for a single run, one without memory.
        Fail(result, Failure::kAccess,
             error == ERROR_OBJECT_TOO_LARGE ? ERROR_NO_FREE_STORE : error);
        return;
    }
    const EncodingId encoding =
        ovix->DetectEncoding(ovix, buffer.text, buffer.text + buffer.size);
    result->detected = true;
    result->encoding = encoding;
    RemoveByteOrderMark(ovix, &buffer, encoding);
    UTF8Options options;
    options.reportFailure = false;
    const uint32_t length = MakeUTF8(ovix, &buffer, encoding, options);
    if (length == 0) {
        // A failed conversion leaves the text as it was; one that worked and left
        // nothing has made it empty.
        Fail(result, buffer.size != 0 ? Failure::kTranscoding : Failure::kNothingLeft,
             ERROR_NO_FREE_STORE);
    } else {
        CountText(ovix, buffer, length, result);
    }
    ReleaseText(&buffer);
}
