// The Transcoder's HTML rendering of fuzzer-chosen text with fuzzer-chosen options and
// storage sizes, compared byte for byte with the plain in-place rendering; the whole
// conversion (measuring pass included) must stay within its storage area. The measuring
// pass alone is compared with a reading of one character at a time.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>

#include "fuzz/fuzz_library.h"
#include "fuzz/fuzz_support.h"
#include "tests/transcoder/html_reference.h"
#include "tools/pipeline/source/text_buffer.h"
#include "tools/transcoder/html_render.h"

namespace {

std::string Render(const std::string& text, uint32_t storageSize, const HTMLOptions& options,
                   const uint32_t* average, bool* complete) {
    // The text as the pipeline hands it over: zero guard in front, zeros behind.
    fuzz::HeapText source(text.data(), text.size(), kFrontGuard, kTrailingZeros);
    TextBuffer storage = AllocateStorage(storageSize);
    FUZZ_CHECK(storage.text != nullptr);
    uint32_t n = source.size();
    uint32_t length = 0;
    if (average == nullptr) {
        const StageAnswer answer =
            ConvertToHTML(Ovix(), source.bytes(), n, storage.text, storageSize, options);
        length = static_cast<uint32_t>(answer.written);
        *complete = answer.status == Status::kEnded;
    } else {
        const HTMLRendering pass = RenderHTML(Ovix(), source.bytes(), n, storage.text, storageSize,
                                              TabWidth(options.tab), *average, options);
        length = pass.length;
        *complete = pass.complete;
    }
    FUZZ_CHECK(length < storageSize && storage.text[length] == 0);
    FUZZ_CHECK(std::memcmp(source.bytes(), text.data(), n) == 0);
    std::string rendered(reinterpret_cast<char*>(storage.text), length);
    ReleaseText(&storage);
    return rendered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    bool keepLayout = input.ConsumeBool();
    bool htmlSpecial = input.ConsumeBool();
    int32_t tab = input.ConsumeIntegralInRange<int32_t>(-2, 30);
    bool tabGiven = input.ConsumeBool();
    int32_t lineLength = input.ConsumeIntegralInRange<int32_t>(-1, 1001);
    bool lineLengthGiven = input.ConsumeBool();
    uint32_t average = input.ConsumeIntegralInRange<uint32_t>(0, 100);
    uint32_t smallArea = input.ConsumeIntegralInRange<uint32_t>(0, 255);
    bool small = input.ConsumeBool();
    std::string text = input.ConsumeRemainingBytesAsString();
    // The in-place rendering moves the whole rest for every change: keep it quick.
    if (text.empty() || text.size() > 2048) return 0;

    HTMLOptions options{keepLayout,
                        htmlSpecial,
                        tabGiven ? &tab : nullptr,
                        lineLengthGiven ? &lineLength : nullptr,
                        false,
                        0};
    auto n = static_cast<uint32_t>(text.size());
    uint32_t width = TabWidth(options.tab);
    // Now and then an area so small that the limit is met.
    uint32_t storageSize =
        small ? n + 7 * (width / 2) + 1 + smallArea : static_cast<uint32_t>(StorageSize(n));

    bool complete = false;
    std::string rendered = Render(text, storageSize, options, &average, &complete);
    ReferenceRendering reference =
        RenderInPlace(text, storageSize, width, average, keepLayout, htmlSpecial);
    FUZZ_CHECK(rendered == reference.text);
    if (reference.cut) FUZZ_CHECK(!complete);

    Render(text, static_cast<uint32_t>(StorageSize(n)), options, nullptr, &complete);

    // The measuring pass reads whole characters on its own; it must measure as the
    // library reads the text one character at a time.
    fuzz::HeapText measured(text.data(), text.size(), kFrontGuard, kTrailingZeros);
    const uint32_t minLineLength = MinLineLength(options.lineLength);
    FUZZ_CHECK(AverageLineLength(Ovix(), measured.bytes(), n, width, minLineLength) ==
               MeasureCharacterByCharacter(text, width, minLineLength));
    return 0;
}
