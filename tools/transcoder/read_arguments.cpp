// The command line: the template, the break check and the ISO-8859 parts.
#include <cstring>

#include "platform/dos/dos.h"
#include "tools/transcoder/iso_tables.h"
#include "tools/transcoder/transcoder_args.h"

namespace {

constexpr const char kIsoPrefix[] = "ISO-8859-";
constexpr int32_t kIsoPrefixLength = 9;

// The part that a text of the form ISO-8859-n names, or 0 when it names none. Whatever
// follows the number is ignored.
uint32_t IsoPartOf(struct OvixIFace* ovix, const char* text) {
    if (ovix->UTF8StrNICmp(ovix, text, kIsoPrefix, kIsoPrefixLength) != 0) return 0;
    // The prefix is ASCII, so its nine characters are nine bytes: the text has them all.
    int32_t number = 0;
    if (StrToLong(text + kIsoPrefixLength, &number) == -1) return 0;
    uint32_t part = static_cast<uint32_t>(number);
    return SelectIsoTable(part) != nullptr ? part : 0;
}

}  // namespace

int32_t ParseIsoTypes(struct OvixIFace* ovix, const TranscoderArgs& args, IsoSettings* iso) {
    *iso = IsoSettings{};
    int32_t result = 0;
    if (const char* inType = args.Text(kInType)) {
        uint32_t part = IsoPartOf(ovix, inType);
        if (part != 0) {
            iso->inputIsoPart = part;
            iso->inputMapping = IsoMapping{SelectIsoTable(part), nullptr};
            InitIsoMapHook(&iso->inputHook, IsoToUnicodeMapChar, &iso->inputMapping);
        } else {
            result = -1;
        }
    }
    const char* outType = args.Text(kOutType);
    if (outType != nullptr || (args.On(kLatin1) && args.Text(kRepChar) != nullptr)) {
        uint32_t part = outType != nullptr ? IsoPartOf(ovix, outType) : 1;
        if (part == 0) result = -1;
        if (part != 0 && result == 0) {
            iso->outputIsoPart = part;
            iso->outputMapping = IsoMapping{SelectIsoTable(part), args.Text(kRepChar)};
            InitIsoMapHook(&iso->outputHook, UnicodeToIsoMapChar, &iso->outputMapping);
        }
    }
    // Plain Latin-1 is written through part 1 too, so that what it cannot hold is
    // counted like what any part cannot hold.
    if (result == 0 && iso->outputIsoPart == 0) {
        iso->outputMapping = IsoMapping{SelectIsoTable(1), nullptr};
        InitIsoMapHook(&iso->outputHook, UnicodeToIsoMapChar, &iso->outputMapping);
    }
    return result;
}

bool ReadArguments(struct OvixIFace* ovix, TranscoderArgs* args, IsoSettings* iso) {
    *args = TranscoderArgs{};
    *iso = IsoSettings{};
    args->parsed = ReadArgs(kTranscoderTemplate, args->slots, nullptr);
    if (args->parsed == nullptr) {
        PrintFault(IoErr(), nullptr);
        return false;
    }
    bool passed = true;
    if (CheckSignal(SIGBREAKF_CTRL_C) != 0) {
        PrintFault(ERROR_BREAK, nullptr);
        passed = false;
    }
    // Checked even after a break, so that every fault of the line is told at once.
    if (ParseIsoTypes(ovix, *args, iso) != 0) {
        PrintFault(ERROR_BAD_TEMPLATE, "INTYPE / OUTTYPE: ");
        passed = false;
    }
    if (!passed) ReleaseArguments(args);
    return passed;
}

void ReleaseArguments(TranscoderArgs* args) {
    if (args->parsed != nullptr) FreeArgs(args->parsed);
    args->parsed = nullptr;
}
