// A file's contents taken along the programs' route, held whole: the Transcoder's way
// (every ill-formed part replaced), the text must be well-formed UTF-8 and its damage
// placed inside the source; ChartStat's way (damage the library refuses stops it, the
// text ends at a zero), it must stop exactly where the library's character decoder
// cannot go on, and its count in chunks must equal its count by character.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_library.h"
#include "fuzz/fuzz_route.h"
#include "fuzz/fuzz_support.h"
#include "tests/chartstat/tally_by_character.h"
#include "tests/reference/utf8_strict.h"
#include "tools/pipeline/decode/decoder_walk.h"
#include "tools/pipeline/encoding_facts.h"
#include "tools/transcoder/iso_hooks.h"
#include "tools/transcoder/iso_tables.h"

namespace {

bool SameTables(const std::vector<ChartCount>& a, const std::vector<ChartCount>& b) {
    for (size_t chart = 0; chart < a.size(); ++chart) {
        if (a[chart].count != b[chart].count || a[chart].first != b[chart].first ||
            a[chart].last != b[chart].last || std::strcmp(a[chart].name, b[chart].name) != 0) {
            return false;
        }
    }
    return true;
}

// ChartStat counts in chunks through the bulk decoder; it must come to what the count
// one character at a time comes to, or fail where that one fails.
void CompareChartTallies(struct OvixIFace* ovix, const std::string& text) {
    fuzz::HeapText held(text.data(), text.size(), 8, 8);
    const char* start = reinterpret_cast<const char*>(held.bytes());
    const auto length = static_cast<uint32_t>(text.size());
    std::vector<ChartCount> chunked(kChartCount), single(kChartCount);
    ChartTally got = TallyCharts(ovix, chunked.data(), start, length);
    ChartTally want = TallyByCharacter(ovix, single.data(), start, length);
    FUZZ_CHECK(got.complete == want.complete);
    if (want.complete) {
        FUZZ_CHECK(got.total == want.total);
        FUZZ_CHECK(SameTables(chunked, single));
    }
    // The count the route makes, which trusts the stage's text to hold no zero.
    std::vector<ChartCount> trusting(kChartCount);
    ChartTally more{true, 0, false};
    TallyMore(ovix, trusting.data(), start, length, &more);
    FUZZ_CHECK(more.complete == want.complete);
    if (want.complete) {
        FUZZ_CHECK(more.total == want.total);
        FUZZ_CHECK(SameTables(trusting, single));
    }
}

// Whether the library's character decoder walks UTF-8 from its start to its end, and
// whether it met a zero on the way (an overlong form of one), which ended ChartStat's
// count before the stage replaced such forms.
struct Walk {
    bool through;
    bool metZero;
};

Walk WalkAsTheDecoder(struct OvixIFace* ovix, const std::string& text) {
    fuzz::HeapText held(text.data(), text.size(), 8, 8);
    const char* position = reinterpret_cast<const char*>(held.bytes());
    const char* end = position + text.size();
    Walk walk{true, false};
    while (position < end) {
        CodePoint cp = 0;
        if (!DecoderStep(ovix, &position, &cp)) return Walk{false, walk.metZero};
        if (cp == 0) walk.metZero = true;
    }
    return walk;
}

void CheckTranscoderRoute(const std::string& bytes, struct Hook* inputHook, uint32_t growth,
                          const uint64_t* hookReplaced) {
    DecodeSettings settings;
    settings.latin1Hook = inputHook;
    settings.latin1Growth = growth;
    settings.hookReplaced = hookReplaced;
    const RouteRun run = DecodeBytes(OpenedOvix(), bytes, 0, settings, inputHook != nullptr);
    FUZZ_CHECK(run.answer.status == Status::kEnded);
    FUZZ_CHECK(reference::IsStrictUTF8(reinterpret_cast<const uint8_t*>(run.text.data()),
                                       run.text.size()));
    FUZZ_CHECK(run.answer.written == run.text.size());
    const Damage& damage = run.answer.damage;
    FUZZ_CHECK(damage.count == 0 || damage.firstOffset < bytes.size());
    FUZZ_CHECK(damage.count <= run.text.size() / 3);
}

void CheckChartStatRoute(const std::string& bytes) {
    struct OvixIFace* ovix = Ovix();
    DecodeSettings settings;
    settings.damage = DamagePolicy::kReplaceUnlessRefused;
    settings.endAtZero = true;
    const RouteRun run = DecodeBytes(OpenedOvix(), bytes, 0, settings);
    const EncodingId encoding = run.verdict.encoding;
    if (IsTakenAsUTF8(encoding)) {
        const uint32_t mark = ovix->BOMLength(ovix, encoding);
        const std::string text = bytes.substr(mark);
        const Walk walk = WalkAsTheDecoder(ovix, text);
        if (text.find('\0') == std::string::npos && !walk.metZero) {
            FUZZ_CHECK((run.answer.status == Status::kUndecodable) == !walk.through);
        }
    }
    if (run.answer.status != Status::kEnded) return;
    FUZZ_CHECK(run.text.find('\0') == std::string::npos);
    FUZZ_CHECK(reference::IsStrictUTF8(reinterpret_cast<const uint8_t*>(run.text.data()),
                                       run.text.size()));
    CompareChartTallies(ovix, run.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // An ISO-8859 part for single-byte text, through the Transcoder's map hooks; 0 is
    // plain Latin-1 without a hook.
    auto part = input.ConsumeIntegralInRange<uint32_t>(0, 17);
    bool replacement = input.ConsumeBool();
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    struct OvixIFace* ovix = Ovix();

    const IsoTableEntry* table = SelectIsoTable(part);
    IsoMapping inputMapping{table, nullptr};
    IsoMapping outputMapping{table, replacement ? "?" : nullptr};
    struct Hook inputHook {};
    struct Hook outputHook {};
    InitIsoMapHook(&inputHook, IsoToUnicodeMapChar, &inputMapping);
    InitIsoMapHook(&outputHook, UnicodeToIsoMapChar, &outputMapping);

    CheckTranscoderRoute(bytes, table != nullptr ? &inputHook : nullptr,
                         table != nullptr && part >= 2 ? 4 : 2, &inputMapping.replaced);
    CheckChartStatRoute(bytes);

    // Back to single bytes, as the Transcoder writes them, into exactly as many.
    const RouteRun run = DecodeBytes(OpenedOvix(), bytes, 0, DecodeSettings{});
    const auto length = static_cast<uint32_t>(run.text.size());
    fuzz::HeapText text(run.text.data(), run.text.size(), 3, 4);
    auto out = fuzz::Exactly<uint8_t>(length);
    int32_t written = ovix->UTF8ToLatin1(ovix, reinterpret_cast<const char*>(text.bytes()), length,
                                         out.get(), length, table != nullptr ? &outputHook : nullptr);
    FUZZ_CHECK(written >= -3 && written <= static_cast<int32_t>(length));
    return 0;
}
