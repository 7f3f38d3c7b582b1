// Counting code points per code chart and the report.
#include "tools/chartstat/count_charts.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/codec/utf8_bytes.h"
#include "platform/dos/dos_print.hpp"

namespace {

const char kGapName[] = " ----- ";

using ovix::utf8::Bytes;
using ovix::utf8::IsTrail;

// Where the counting stands. `previous` is the chart used before the one in use, which
// text that alternates between two scripts (words and the blanks between them) comes
// back to without asking the library. An entry whose count is 0 holds no chart yet, and
// matches nothing.
struct Tally {
    struct OvixIFace* ovix;
    ChartCount* table;
    ChartCount* current;
    ChartCount* previous;
    uint64_t total;
    // The text is well-formed UTF-8 without a zero: no chunk need be searched for the end
    // that a zero byte or an overlong form of one makes.
    bool wellFormed = false;
};

bool Holds(const ChartCount* entry, uint32_t cp) {
    return entry != nullptr && entry->count != 0 && entry->first <= cp && cp <= entry->last;
}

// Asks the library for the chart of cp and files it into the table; the entry, or null
// when the library knows no chart for it. The name is fetched the first time only: it
// never changes.
ChartCount* EnterChart(Tally& tally, CodePoint cp) {
    uint32_t first = 0;
    uint32_t last = 0;
    int32_t chart = tally.ovix->GetCodeChart(tally.ovix, cp, &first, &last, nullptr, 0);
    if (chart < 0 || static_cast<uint32_t>(chart) >= kChartCount) return nullptr;
    ChartCount* entry = &tally.table[chart];
    if (entry->count == 0) {
        char name[kChartNameSize];
        tally.ovix->GetCodeChart(tally.ovix, cp, nullptr, nullptr, name, kChartNameSize);
        tally.ovix->UTF8CopyChars(tally.ovix, entry->name, name, kChartNameSize, kChartNameSize,
                                  nullptr);
    }
    entry->first = first;
    entry->last = last;
    return entry;
}

// Makes the chart of cp the one in use; false when it has none.
bool SwitchChart(Tally& tally, CodePoint cp) {
    ChartCount* entry = tally.previous;
    if (!Holds(entry, static_cast<uint32_t>(cp))) {
        entry = EnterChart(tally, cp);
        if (entry == nullptr) return false;
    }
    tally.previous = tally.current;
    tally.current = entry;
    return true;
}

bool CountOne(Tally& tally, CodePoint cp) {
    if (!Holds(tally.current, static_cast<uint32_t>(cp)) && !SwitchChart(tally, cp)) return false;
    tally.current->count++;
    return true;
}

// Where the run of units from `i` that lie in first..last ends. Most text stays in one
// chart for many code points in a row (ASCII above all), so the run is sought four
// units at a time where the processor has the instructions for it.
uint32_t RunEnd(const uint32_t* units, uint32_t i, uint32_t count, uint32_t first, uint32_t last) {
    const uint32_t span = last - first;
#if defined(__SSE2__)
    // Only signed comparisons exist: moving the range by 2^31 turns "unit - first,
    // unsigned, above span" into a signed "greater than".
    const __m128i base = _mm_set1_epi32(static_cast<int32_t>(first - 0x80000000u));
    const __m128i limit = _mm_set1_epi32(static_cast<int32_t>(span - 0x80000000u));
    for (; count - i >= 8; i += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 4));
        const __m128i outLow = _mm_cmpgt_epi32(_mm_sub_epi32(low, base), limit);
        const __m128i outHigh = _mm_cmpgt_epi32(_mm_sub_epi32(high, base), limit);
        const int outside = _mm_movemask_ps(_mm_castsi128_ps(outLow)) |
                            _mm_movemask_ps(_mm_castsi128_ps(outHigh)) << 4;
        if (outside != 0) return i + static_cast<uint32_t>(__builtin_ctz(outside));
    }
#endif
    while (i < count && units[i] - first <= span) ++i;
    return i;
}

// Decoded code points, none of them 0.
bool CountDecoded(Tally& tally, const uint32_t* units, uint32_t count) {
    uint32_t i = 0;
    while (i < count) {
        if (!CountOne(tally, static_cast<CodePoint>(units[i]))) return false;
        // The rest of a run in the same chart needs no question to the library.
        const uint32_t end = RunEnd(units, i + 1, count, tally.current->first, tally.current->last);
        tally.current->count += end - i - 1;
        i = end;
    }
    tally.total += count;
    return true;
}

enum class Step { Counted, Ended, Failed };

// One character the way the library decodes a single one: where the bulk decoder stops
// at damage, this one may step over a stray trail byte that follows a character, and
// the count must do as it does.
Step CountCharacter(Tally& tally, const char** position) {
    const char* next = *position;
    CodePoint cp = tally.ovix->UTF8GetCodePoint(tally.ovix, *position, *position + 4, &next);
    if (cp == 0) return Step::Ended;
    ++tally.total;
    // A decoder that resynchronised backwards may answer a position that is not past
    // this one; following it would count the same character for ever.
    if (cp < 0 || next <= *position) return Step::Failed;
    *position = next;
    return CountOne(tally, cp) ? Step::Counted : Step::Failed;
}

// The end of the next chunk from `position`, which is no trail byte: at most kChunkBytes
// on, before the first zero byte (where the text ends), and not inside a character when
// the text is whole there.
const char* ChunkEnd(const Tally& tally, const char* position, const char* end) {
    uint32_t size = static_cast<uint32_t>(end - position);
    if (size > kChunkBytes) size = kChunkBytes;
    const void* zero = tally.wellFormed ? nullptr : std::memchr(position, 0, size);
    if (zero != nullptr) return static_cast<const char*>(zero);
    const char* cut = position + size;
    for (int back = 0; back < 3 && cut < end && cut > position && IsTrail(*Bytes(cut)); ++back)
        --cut;
    return cut;
}

}  // namespace

namespace {

// Counts from `text` on; `*reached` is where the reading stopped, which may lie past the
// end when the last character was found by resynchronising.
Step TallyText(Tally& tally, const char* text, uint32_t length, const char** reached) {
    const char* position = text;
    const char* end = text + length;
    uint32_t units[kChunkBytes];
    Step step = Step::Counted;
    while (position < end && step == Step::Counted) {
        if (*position == 0) {
            step = Step::Ended;
            break;
        }
        // A chunk that would begin inside a character is left to the single decoder.
        if (IsTrail(*Bytes(position))) {
            step = CountCharacter(tally, &position);
            continue;
        }
        const char* chunkEnd = ChunkEnd(tally, position, end);
        const char* stop = nullptr;
        int32_t written = tally.ovix->UTF8ToUTF32(
            tally.ovix, position, static_cast<uint32_t>(chunkEnd - position), units, kChunkBytes, &stop);
        if (written >= 0 && stop == chunkEnd) {
            // An overlong form of zero decodes to 0 without a zero byte: the text ends
            // there, as it does for the single decoder.
            const uint32_t* decoded = units;
            const uint32_t* decodedEnd = decoded + written / 4;
            const uint32_t* zero =
                tally.wellFormed ? decodedEnd : std::find(decoded, decodedEnd, 0u);
            if (!CountDecoded(tally, decoded, static_cast<uint32_t>(zero - decoded))) {
                step = Step::Failed;
            } else if (zero != decodedEnd) {
                step = Step::Ended;
            }
            position = chunkEnd;
            continue;
        }
        // Damage somewhere in the chunk: character by character, as far as it reaches.
        while (position < chunkEnd && step == Step::Counted) {
            step = CountCharacter(tally, &position);
        }
    }
    *reached = position;
    return step;
}

}  // namespace

ChartTally TallyCharts(struct OvixIFace* ovix, ChartCount* table, const char* text,
                       uint32_t length) {
    Tally tally{ovix, table, &table[0], nullptr, 0};
    const char* reached = text;
    const Step step = TallyText(tally, text, length, &reached);
    return {step != Step::Failed, tally.total, step == Step::Ended};
}

StageAnswer TallyMore(struct OvixIFace* ovix, ChartCount* table, const char* text,
                      uint32_t length, ChartTally* tally) {
    if (tally->complete && !tally->ended) {
        Tally counting{ovix, table, &table[0], nullptr, 0, true};
        const char* reached = text;
        const Step step = TallyText(counting, text, length, &reached);
        *tally = {step != Step::Failed, tally->total + counting.total, step == Step::Ended};
    }
    if (!tally->complete) return Answer(Status::kRefused);
    return Answer(tally->ended ? Status::kEnded : Status::kGoing, length);
}

namespace {

// The truncated share of count in total, in hundredths of a percent.
void PrintReport(struct OvixIFace* ovix, const ChartCount* table, uint64_t total) {
    for (uint32_t chart = 0; chart < kChartCount; ++chart) {
        const ChartCount& entry = table[chart];
        if (entry.count == 0) continue;
        uint64_t percent = uint64_t{entry.count} * 100 / total;
        uint64_t hundredths = uint64_t{entry.count} * 10000 / total - 100 * percent;
        Printf("% 6lld code points (% 3ld.%02ld%%) in \"%s\" code chart.\n", entry.count, percent,
               hundredths, entry.name);
        if (ovix->UTF8StrNCmp(ovix, entry.name, kGapName, 7) == 0) {
            Printf("  -> U+%04lX, U+%04lX\n", entry.first, entry.last);
        }
    }
}

}  // namespace

bool CountCharts(struct OvixIFace* ovix, ChartCount* table, const char* text, uint32_t length) {
    return ReportCharts(ovix, table, TallyCharts(ovix, table, text, length));
}

bool ReportCharts(struct OvixIFace* ovix, const ChartCount* table, const ChartTally& tally) {
    if (!tally.complete) {
        Printf("Error occurred while obtaining character code charts...\n");
        return false;
    }
    PrintReport(ovix, table, tally.total);
    return true;
}
