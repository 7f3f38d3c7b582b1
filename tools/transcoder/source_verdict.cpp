#include "tools/transcoder/source_verdict.h"

#include "platform/dos/dos_print.hpp"
#include "tools/pipeline/decode/encoding_names.h"
#include "tools/transcoder/iso_tables.h"

namespace {

constexpr int kSucceeded = 0;

const char* PluralS(uint64_t count) {
    return count == 1 ? "" : "s";
}

}  // namespace

EncodingId TellAndOverride(struct OvixIFace* ovix, const TranscoderArgs& args,
                           const IsoSettings& iso, EncodingId detected) {
    (void)ovix;
    const bool verbose = args.On(kVerbose);
    if (verbose) {
        Printf("Source file \"%s\" was encoded using \"%s\" encoding scheme!\n", args.Text(kFrom),
               EncodingName(detected));
    }
    if (detected >= ENC_UTF8 && detected <= ENC_UTF32BE && verbose) {
        Printf("Stripping BOM from source file\n");
    }
    EncodingId type = detected;
    if ((type == ENC_UTF8_GUESSED && args.On(kSbcs)) || iso.inputIsoPart != 0) {
        type = ENC_LATIN1_GUESSED;
        if (verbose) {
            Printf("Encoding type overwritten by user; using now %s identity for source!\n",
                   IsoPartNames[iso.inputIsoPart]);
        }
        if (args.On(kSbcs) && !args.On(kLatin1) && iso.outputIsoPart == 0)
            Printf("*WARNING*: Destination encoding should be set to Latin-1!\n");
    }
    return type;
}

uint32_t UnitBytesOf(struct OvixIFace* ovix, EncodingId type) {
    if (type == ENC_LATIN1_GUESSED) return 1;
    const bool units = type >= ENC_UTF16LE && type <= ENC_UTF32BE;
    return units ? ovix->BOMLength(ovix, type) : 0;
}

void TellDamage(const TranscoderArgs& args, const SourceDamage& damage) {
    if (damage.replaced == 0) return;
    Printf(
        "*WARNING*: Replaced %llu ill-formed sequence%s in source file \"%s\", the first "
        "at byte %llu!\n",
        damage.replaced, PluralS(damage.replaced), args.Text(kFrom), damage.firstOffset);
}

int FinalVerdict(const TranscoderArgs& args, const IsoSettings& iso, const SourceDamage& damage,
                 bool written) {
    // Every U+FFFD that stands for damage reached a single-byte destination as the
    // replacement byte too; only the characters of the source itself are told here.
    const uint64_t mapped = iso.outputMapping.replaced;
    const uint64_t unheld = mapped > damage.replaced ? mapped - damage.replaced : 0;
    if (unheld != 0) {
        Printf("*WARNING*: Replaced %llu character%s that %s cannot hold!\n", unheld,
               PluralS(unheld), IsoPartNames[iso.outputIsoPart]);
    }
    // Exit 0 promises the destination holds every character of the source: a replacement
    // that REPCHAR asked for keeps that promise, any other does not.
    const bool lost = damage.replaced != 0 || (unheld != 0 && args.Text(kRepChar) == nullptr);
    return written && !lost ? kSucceeded : kTranscoderFailed;
}
