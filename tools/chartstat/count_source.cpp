#include "tools/chartstat/count_source.h"

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/decode/damage_message.h"
#include "tools/pipeline/decode/decode_stage.h"
#include "tools/pipeline/decode/judge_source.h"
#include "tools/pipeline/pump.h"

namespace {

SourceCount Failed(SourceCount count, Failure failure, int32_t error) {
    count.failure = failure;
    count.error = error;
    return count;
}

// A read that did not come through: a break ends the run, anything else is the file's.
SourceCount ReadingFailed(SourceCount count, int32_t error) {
    if (error == ERROR_BREAK) return Failed(count, Failure::kStopped, kChartStatFailed);
    // A file too large for 32-bit sizes is, to ChartStat, one it has no memory for.
    return Failed(count, Failure::kAccess,
                  error == ERROR_OBJECT_TOO_LARGE ? ERROR_NO_FREE_STORE : error);
}

ChartCount* NewChartTable() {
    return static_cast<ChartCount*>(AllocVec(sizeof(ChartCount) * kChartCount, MEMF_CLEAR));
}

DecodeSettings CountingSettings(EncodingId encoding) {
    DecodeSettings settings;
    settings.detected = encoding;
    settings.type = encoding;
    settings.damage = DamagePolicy::kReplaceUnlessRefused;
    settings.endAtZero = true;
    return settings;
}

// The pass that decodes and counts, once the first has judged the source. The table comes
// with the first decoded text: a conversion that fails needs none.
SourceCount DecodeAndCount(const OvixHandle& library, Source* source,
                           const SourceVerdict& verdict, ChartCount** table, SourceCount count) {
    struct OvixIFace* ovix = library.ovix;
    DecodeStage stage;
    StartDecoding(&stage, ovix, library.wellFormed, CountingSettings(verdict.encoding));
    SourcePieces pieces = PiecesOfJudged(ovix, source, verdict);
    ChartTally* tally = &count.tally;
    bool noTable = false;
    const StageAnswer text = Pump(&pieces, &stage, [&](const DecodedPiece& piece) {
        if (*table == nullptr && (*table = NewChartTable()) == nullptr) {
            noTable = true;
            return Answer(Status::kRefused);
        }
        return TallyMore(ovix, *table, reinterpret_cast<const char*>(piece.text), piece.length,
                         tally);
    });
    StopDecoding(&stage);
    if (noTable) return Failed(count, Failure::kNoMemory, ERROR_NO_FREE_STORE);
    switch (text.status) {
        case Status::kEnded:
            break;
        case Status::kRefused:
        case Status::kUndecodable:
            count.tally.complete = false;
            return Failed(count, Failure::kCharts, kChartStatFailed);
        case Status::kChanged:
            return Failed(count, Failure::kChanged, kChartStatFailed);
        case Status::kConversionFailed:
        case Status::kNoMemory:
            return Failed(count, Failure::kTranscoding, ERROR_NO_FREE_STORE);
        default:
            return ReadingFailed(count, ErrorNumberOf(text.status));
    }
    // A text that was nothing but its byte order mark.
    if (text.read == 0) return Failed(count, Failure::kNothingLeft, ERROR_NO_FREE_STORE);
    // Damage is told of a text counted to its end only: a count that failed on the way
    // found some of it, and how much depends on where the pieces fell.
    count.damage = text.damage;
    if (text.damage.count != 0) count.error = kChartStatFailed;
    return count;
}

// What a run on the source alone prints of its count.
void PrintCount(struct OvixIFace* ovix, const char* path, const SourceCount& count,
                const ChartCount* table) {
    switch (count.failure) {
        case Failure::kNone:
            ReportCharts(ovix, table, count.tally);
            TellDamage(path, count.damage);
            break;
        case Failure::kCharts:
            ReportCharts(ovix, table, count.tally);
            break;
        case Failure::kAccess:
            Printf("Can't access file: \"%s\"\n", path);
            break;
        case Failure::kStopped:
            PrintFault(ERROR_BREAK, nullptr);
            break;
        case Failure::kTranscoding:
            Printf("No success upon transcoding input file!\n");
            Printf("Ran out of RAM!\n");
            break;
        case Failure::kNothingLeft:
            Printf("Ran out of RAM!\n");
            break;
        case Failure::kNoMemory:
            Printf("Can't create character code chart...\n");
            break;
        case Failure::kChanged:
            Printf("Source file \"%s\" changed while it was read!\n", path);
            break;
        default:
            break;  // a corpus's own verdicts, which a count never gives
    }
}

}  // namespace

SourceCount CountOpenSource(const OvixHandle& library, Source* source, ChartCount** table) {
    SourceCount count;
    SourceVerdict verdict;
    const StageAnswer judged = JudgeSource(library.ovix, source, false, &verdict);
    if (!Goes(judged)) return ReadingFailed(count, ErrorNumberOf(judged.status));
    count.detected = true;
    count.encoding = verdict.encoding;
    return DecodeAndCount(library, source, verdict, table, count);
}

SourceCount CountSource(const OvixHandle& library, const char* path, const ChunkSizes& sizes,
                        ChartCount** table) {
    *table = nullptr;
    Source source;
    if (int32_t error = OpenSource(path, sizes, kCarryRoom, nullptr, &source)) {
        return ReadingFailed(SourceCount{}, error);
    }
    const SourceCount count = CountOpenSource(library, &source, table);
    CloseSource(&source);
    return count;
}

int32_t AnalyseSource(const OvixHandle& library, const char* path) {
    ChartCount* table = nullptr;
    const SourceCount count = CountSource(library, path, ChooseChunkSizes(), &table);
    PrintCount(library.ovix, path, count, table);
    FreeVec(table);
    return count.error;
}
