// Reading the corpus command line by its template.
#include "tools/chartstat/corpus_args.h"

#include <new>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "tools/pipeline/source/load_file.h"

namespace {

// One slot per template item, in template order.
enum CorpusSlot { kFiles, kAll, kJSON, kCSV, kTotal, kSort, kBars, kThreads, kCorpusSlotCount };

// The AmigaDOS error level of a run that failed.
constexpr int32_t kFailed = 10;

// The settings the parsed slots give; 0, or the code of the fault it printed.
int32_t TakeSlots(const IPTR* slots, CorpusChoices* choices) {
    for (auto** path = reinterpret_cast<const char**>(slots[kFiles]); *path != nullptr; ++path)
        choices->paths.emplace_back(*path);
    choices->all = slots[kAll] != 0;
    choices->report.totalOnly = slots[kTotal] != 0;
    choices->report.byCount = slots[kSort] != 0;
    const int forms = (slots[kJSON] != 0) + (slots[kCSV] != 0) + (slots[kBars] != 0);
    if (forms > 1) {
        PrintFault(ERROR_TOO_MANY_ARGS, "JSON, CSV, BARS: one of them at most: ");
        return kFailed;
    }
    if (slots[kJSON] != 0) choices->form = ReportForm::kJSON;
    if (slots[kCSV] != 0) choices->form = ReportForm::kCSV;
    if (slots[kBars] != 0) choices->form = ReportForm::kBars;
    if (const auto* threads = reinterpret_cast<const int32_t*>(slots[kThreads])) {
        if (*threads < 1) {
            PrintFault(ERROR_BAD_NUMBER, "THREADS: ");
            return kFailed;
        }
        choices->threads = static_cast<uint32_t>(*threads);
    }
    int streams = 0;
    for (const std::string& path : choices->paths) streams += IsStandardStream(path.c_str());
    // Standard input ends once it has been read: a second reading would count nothing.
    if (streams > 1) {
        Printf("Standard input can be named once only.\n");
        return kFailed;
    }
    return 0;
}

}  // namespace

int32_t ReadCorpusArguments(CorpusChoices* choices) {
    *choices = CorpusChoices{};
    IPTR slots[kCorpusSlotCount] = {};
    struct RDArgs* parsed = ReadArgs(kCorpusTemplate, slots, nullptr);
    if (parsed == nullptr) {
        PrintFault(IoErr(), nullptr);
        return kFailed;
    }
    int32_t result = 0;
    try {
        result = TakeSlots(slots, choices);
    } catch (const std::bad_alloc&) {
        PrintFault(ERROR_NO_FREE_STORE, nullptr);
        result = kFailed;
    }
    FreeArgs(parsed);
    return result;
}
