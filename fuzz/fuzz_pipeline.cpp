// A file's contents, as the programs load it, taken through detection, mark removal,
// byte order swap and conversion to UTF-8, then counted and charted character by
// character: the UTF-8 text must fit its buffer, end in zeros and be walkable, and
// ChartStat's count in chunks must equal its count by character. Taken the Transcoder's
// way, lone surrogates kept and the text repaired, the UTF-8 must be well-formed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "fuzz/fuzz_library.h"
#include "fuzz/fuzz_support.h"
#include "tests/chartstat/tally_by_character.h"
#include "tests/reference/utf8_strict.h"
#include "tools/pipeline/decode/make_utf8.h"
#include "tools/pipeline/source/text_buffer.h"
#include "tools/transcoder/iso_hooks.h"
#include "tools/transcoder/wellformed_utf8.h"

namespace {

void CountAndChart(struct OvixIFace* ovix, const TextBuffer& buffer, uint32_t length) {
    const char* text = reinterpret_cast<const char*>(buffer.text);
    const char* end = text + length;
    uint32_t columns = 0;
    uint32_t characters = 0;
    uint32_t bytes = 0;
    int32_t status = ovix->UTF8CountChars(ovix, text, end, &columns, &characters, &bytes);
    FUZZ_CHECK(status == 0 || status == -1);
    FUZZ_CHECK(characters <= length);
    // One character at a time, as the chart statistics walk a text.
    const char* position = text;
    uint32_t steps = 0;
    while (position < end) {
        const char* next = nullptr;
        CodePoint cp = ovix->UTF8GetCodePoint(ovix, position, position + 4, &next);
        if (cp < 0 || next == nullptr || next <= position) {
            next = ovix->UTF8NextChar(ovix, position);
        } else {
            uint32_t first = 0;
            uint32_t last = 0;
            char name[80];
            int32_t chart = ovix->GetCodeChart(ovix, cp, &first, &last, name, sizeof name);
            FUZZ_CHECK(chart >= 0 && chart < OVIX_CODE_CHART_COUNT);
            FUZZ_CHECK(first <= static_cast<uint32_t>(cp) && static_cast<uint32_t>(cp) <= last);
        }
        FUZZ_CHECK(next > position && next <= end + 4);
        position = next;
        FUZZ_CHECK(++steps <= length);
    }
}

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
void CompareChartTallies(struct OvixIFace* ovix, const TextBuffer& buffer, uint32_t length) {
    const char* text = reinterpret_cast<const char*>(buffer.text);
    std::vector<ChartCount> chunked(kChartCount), single(kChartCount);
    ChartTally got = TallyCharts(ovix, chunked.data(), text, length);
    ChartTally want = TallyByCharacter(ovix, single.data(), text, length);
    FUZZ_CHECK(got.complete == want.complete);
    if (want.complete) {
        FUZZ_CHECK(got.total == want.total);
        FUZZ_CHECK(SameTables(chunked, single));
    }
}

// As the loader leaves a file: the zero guard in front, the bytes, 4 zeros behind, and
// not a byte more.
TextBuffer LoadedAsAFile(const std::vector<uint8_t>& contents) {
    auto n = static_cast<uint32_t>(contents.size());
    TextBuffer buffer = AllocateText(uint64_t{n} + kTrailingZeros);
    FUZZ_CHECK(buffer.text != nullptr);
    if (n > 0) std::memcpy(buffer.text, contents.data(), n);
    buffer.size = n;
    return buffer;
}

// The Transcoder's way to UTF-8: whatever the bytes, the text that leaves the repair is
// well-formed, and damage is placed inside the source.
void RepairAsTheTranscoder(struct OvixIFace* ovix, const std::vector<uint8_t>& contents,
                           struct Hook* inputHook, uint32_t growth) {
    auto n = static_cast<uint32_t>(contents.size());
    TextBuffer buffer = LoadedAsAFile(contents);
    EncodingId encoding = ovix->DetectEncoding(ovix, buffer.text, buffer.text + n);
    SourceLayout layout;
    if (encoding >= ENC_UTF8 && encoding <= ENC_UTF32BE) {
        layout.markLength = ovix->BOMLength(ovix, encoding);
        RemoveByteOrderMark(ovix, &buffer, encoding);
    }
    // A declared part overrides whatever detection said, the mark still dropped.
    if (inputHook != nullptr) encoding = ENC_LATIN1_GUESSED;
    layout.unitBytes = encoding == ENC_LATIN1_GUESSED                       ? 1
                       : encoding >= ENC_UTF16LE && encoding <= ENC_UTF32BE ? layout.markLength
                                                                            : 0;
    layout.sourceBytes = buffer.size;
    if (encoding == ENC_UTF32LE || encoding == ENC_UTF32BE) MarkUTF32BeyondRange(&buffer);
    UTF8Options options;
    options.latin1Hook = inputHook;
    options.latin1Growth = growth;
    options.keepLoneSurrogates = true;
    if (MakeUTF8(ovix, &buffer, encoding, options) > 0) {
        SourceDamage damage;
        ReplaceLoneSurrogates(&buffer, layout, &damage);
        FUZZ_CHECK(RepairUTF8(OvixWellFormed(), &buffer, layout, &damage));
        FUZZ_CHECK(reference::IsStrictUTF8(buffer.text, buffer.size));
        for (uint32_t i = 0; i < kTrailingZeros; ++i) FUZZ_CHECK(buffer.text[buffer.size + i] == 0);
        FUZZ_CHECK(damage.replaced == 0 || damage.firstOffset < n);
    }
    ReleaseText(&buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // An ISO-8859 part for single-byte text, through the Transcoder's map hooks; 0 is
    // plain Latin-1 without a hook.
    auto part = input.ConsumeIntegralInRange<uint32_t>(0, 17);
    bool replacement = input.ConsumeBool();
    std::vector<uint8_t> contents = input.ConsumeRemainingBytes<uint8_t>();
    struct OvixIFace* ovix = Ovix();

    auto n = static_cast<uint32_t>(contents.size());
    TextBuffer buffer = LoadedAsAFile(contents);

    EncodingId encoding = ovix->DetectEncoding(ovix, buffer.text, buffer.text + n);
    FUZZ_CHECK(encoding <= ENC_ASCII_GUESSED);
    RemoveByteOrderMark(ovix, &buffer, encoding);
    FUZZ_CHECK(buffer.size <= n);
    const IsoTableEntry* table = SelectIsoTable(part);
    IsoMapping inputMapping{table, nullptr};
    IsoMapping outputMapping{table, replacement ? "?" : nullptr};
    struct Hook inputHook {};
    struct Hook outputHook {};
    InitIsoMapHook(&inputHook, IsoToUnicodeMapChar, &inputMapping);
    InitIsoMapHook(&outputHook, UnicodeToIsoMapChar, &outputMapping);

    UTF8Options options;
    if (table != nullptr) {
        options.latin1Hook = &inputHook;
        options.latin1Growth = part >= 2 ? 4 : 2;  // as the Transcoder asks for
    }
    uint32_t length = MakeUTF8(ovix, &buffer, encoding, options);
    if (length > 0) {
        FUZZ_CHECK(buffer.text != nullptr && length == buffer.size);
        for (uint32_t i = 0; i < kTrailingZeros; ++i) FUZZ_CHECK(buffer.text[length + i] == 0);
        CountAndChart(ovix, buffer, length);
        CompareChartTallies(ovix, buffer, length);
        // Back to single bytes, as the Transcoder writes them, into exactly as many.
        auto out = fuzz::Exactly<uint8_t>(length);
        int32_t written =
            ovix->UTF8ToLatin1(ovix, reinterpret_cast<const char*>(buffer.text), length, out.get(),
                               length, table != nullptr ? &outputHook : nullptr);
        FUZZ_CHECK(written >= -3 && written <= static_cast<int32_t>(length));
    }
    ReleaseText(&buffer);
    RepairAsTheTranscoder(ovix, contents, table != nullptr ? &inputHook : nullptr,
                          table != nullptr && part >= 2 ? 4 : 2);
    return 0;
}
