// The Transcoder's command line and the settings it yields.
#ifndef TRANSCODER_TRANSCODER_ARGS_H
#define TRANSCODER_TRANSCODER_ARGS_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "platform/dos/dos.h"
#include "tools/transcoder/iso_hooks.h"

constexpr const char* kTranscoderTemplate =
    "FROM/A,TO/A,LATIN1=LATIN-1/S,UTF8=UTF-8/S,UTF16=UTF-16/S,HTML/S,S=HTMLSPECIAL/S,"
    "K=KEEPLAYOUT/S,TAB/N,L=LINELENGTH/N,SBCS/S,I=INTYPE/K,O=OUTTYPE/K,R=REPCHAR/K,VERBOSE/S";

// One slot per template item, in template order.
enum ArgSlot {
    kFrom,
    kTo,
    kLatin1,
    kUTF8,
    kUTF16,
    kHTML,
    kHTMLSpecial,
    kKeepLayout,
    kTab,
    kLineLength,
    kSbcs,
    kInType,
    kOutType,
    kRepChar,
    kVerbose,
    kArgSlotCount
};

struct TranscoderArgs {
    IPTR slots[kArgSlotCount];
    struct RDArgs* parsed;  // what ReadArgs allocated; null once released

    bool On(ArgSlot slot) const { return slots[slot] != 0; }
    const char* Text(ArgSlot slot) const { return reinterpret_cast<const char*>(slots[slot]); }
    // A number slot: null when the item was not given.
    const int32_t* Number(ArgSlot slot) const {
        return reinterpret_cast<const int32_t*>(slots[slot]);
    }
};

// The ISO-8859 parts chosen by INTYPE and OUTTYPE (or LATIN1 with REPCHAR), and the map
// hooks that read them and count what they replace. The hooks point into this record:
// keep it where it is.
struct IsoSettings {
    uint32_t inputIsoPart;  // 0: none
    uint32_t outputIsoPart;
    IsoMapping inputMapping;
    IsoMapping outputMapping;
    struct Hook inputHook;
    struct Hook outputHook;

    struct Hook* InputHook() {
        return inputIsoPart != 0 ? &inputHook : nullptr;
    }
    // Prepared for every single-byte destination, plain Latin-1 included.
    struct Hook* OutputHook() {
        return outputMapping.table != nullptr ? &outputHook : nullptr;
    }
};

// Parses the command line into args; on failure the reason is printed, nothing stays
// allocated and the answer is false.
bool ReadArguments(struct OvixIFace* ovix, TranscoderArgs* args, IsoSettings* iso);

// Releases what ReadArguments allocated.
void ReleaseArguments(TranscoderArgs* args);

// Takes the ISO-8859 parts from INTYPE, OUTTYPE, LATIN1 and REPCHAR; 0, or -1 when
// INTYPE or OUTTYPE does not name a part that exists.
int32_t ParseIsoTypes(struct OvixIFace* ovix, const TranscoderArgs& args, IsoSettings* iso);

#endif
