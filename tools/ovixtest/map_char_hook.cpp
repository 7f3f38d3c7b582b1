/*
 * Builds a hook that sits in no list and carries no data, and the entry it calls, which prints the
 * character it is handed and returns it unchanged.
 */
#include "tools/ovixtest/map_char_hook.h"

#include "platform/dos/dos_print.hpp"

void InitMapCharHook(struct Hook* hook, HookEntry entry) {
    hook->h_MinNode.mln_Succ = nullptr;
    hook->h_MinNode.mln_Pred = nullptr;
    hook->h_Entry = entry;
    hook->h_SubEntry = nullptr;
    hook->h_Data = nullptr;
}

uint32_t LatinToUTF8MapChar(struct Hook*, void*, void* message) {
    // The character comes as the message's value, not behind a pointer.
    auto character = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message));
    Printf("Hook called: Mapping for character \"%ld\" should take place!\n", character);
    return character;
}
