#include "tools/transcoder/source_verdict.h"

#include "platform/dos/dos_print.hpp"
#include "tools/pipeline/decode/damage_message.h"
#include "tools/pipeline/encoding_facts.h"
#include "tools/pipeline/decode/encoding_names.h"
#include "tools/transcoder/iso_tables.h"

namespace {

constexpr int kSucceeded = 0;

const char* PluralS(uint64_t count) {
    return count == 1 ? "" : "s";
}

}  // namespace

EncodingId TellAndOverride(const TranscoderArgs& args, const IsoSettings& iso, EncodingId detected) {
    const bool verbose = args.On(kVerbose);
    if (verbose) {
        Printf("Source file \"%s\" was encoded using \"%s\" encoding scheme!\n", args.Text(kFrom),
               EncodingName(detected));
    }
    if (HasByteOrderMark(detected) && verbose) {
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

void TellDamage(const TranscoderArgs& args, const Damage& damage) {
    TellDamage(args.Text(kFrom), damage);
}

int FinalVerdict(const TranscoderArgs& args, const IsoSettings& iso, const Damage& damage,
                 bool written) {
    // Every U+FFFD that stands for damage reached a single-byte destination as the
    // replacement byte too; only the characters of the source itself are told here.
    const uint64_t mapped = iso.outputMapping.replaced;
    const uint64_t unheld = mapped > damage.count ? mapped - damage.count : 0;
    if (unheld != 0) {
        Printf("*WARNING*: Replaced %llu character%s that %s cannot hold!\n", unheld,
               PluralS(unheld), IsoPartNames[iso.outputIsoPart]);
    }
    // Exit 0 promises the destination holds every character of the source: a replacement
    // that REPCHAR asked for keeps that promise, any other does not.
    const bool lost = damage.count != 0 || (unheld != 0 && args.Text(kRepChar) == nullptr);
    return written && !lost ? kSucceeded : kTranscoderFailed;
}
