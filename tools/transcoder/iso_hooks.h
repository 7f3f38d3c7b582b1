// Map hooks that let the library's Latin-1 conversions read and write the other
// ISO-8859 parts.
#ifndef TRANSCODER_ISO_HOOKS_H
#define TRANSCODER_ISO_HOOKS_H

#include <cstdint>

#include "library/frame/ovix.h"
#include "tools/transcoder/iso_tables.h"

// What a map hook reads; the hook's h_Data points at one (caller-owned), so the map
// functions keep no state and there is no global state.
struct IsoMapping {
    const IsoTableEntry* table;
    const char* replacement;  // REPCHAR text or null: the part's default byte
    // Characters the hook replaced: bytes the part leaves undefined (read), code points
    // the part cannot hold (written). The run tells them and fails or not by them.
    uint64_t replaced = 0;
};

using HookEntry = uint32_t (*)(struct Hook* hook, void* object, void* message);

// Links empty, the entry called directly, no sub-entry, h_Data = mapping.
void InitIsoMapHook(struct Hook* hook, HookEntry entry, IsoMapping* mapping);

// The library passes the character's value in the message argument; object points at a
// copy of it and is not used.
uint32_t IsoToUnicodeMapChar(struct Hook* hook, void* object, void* message);
uint32_t UnicodeToIsoMapChar(struct Hook* hook, void* object, void* message);

#endif
