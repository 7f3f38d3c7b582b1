// ReadArgs with a fuzzer-chosen template and command line, the line handed over in an
// exact heap block without a terminating zero: no read beyond its length, and every
// successful parse is released again by FreeArgs (the leak checker sees the rest).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/dos/dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string templ = input.ConsumeRandomLengthString(128);
    templ = templ.substr(0, templ.find('\0'));
    std::string line = input.ConsumeRemainingBytesAsString();

    fuzz::HeapText templateText(templ, 0, 1);
    fuzz::HeapText lineText(line);
    // One array element per template item, and not one more.
    size_t items = static_cast<size_t>(std::count(templ.begin(), templ.end(), ',')) + 1;
    auto array = fuzz::Exactly<IPTR>(items);

    struct RDArgs args {};
    args.RDA_Source.CS_Buffer = lineText.chars();
    args.RDA_Source.CS_Length = static_cast<int32_t>(lineText.size());
    args.RDA_Source.CS_CurChr = 0;
    struct RDArgs* parsed = ReadArgs(templateText.chars(), array.get(), &args);
    FUZZ_CHECK(parsed == nullptr || parsed == &args);
    if (parsed != nullptr) {
        FUZZ_CHECK(args.RDA_Source.CS_CurChr >= 0 &&
                   args.RDA_Source.CS_CurChr <= args.RDA_Source.CS_Length);
    } else {
        FUZZ_CHECK(IoErr() != 0);
    }
    FreeArgs(&args);
    return 0;
}
