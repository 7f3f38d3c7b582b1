// The map hook that shows when the library asks for a character's replacement.
#ifndef OVIXTEST_MAP_CHAR_HOOK_H
#define OVIXTEST_MAP_CHAR_HOOK_H

#include <cstdint>

#include "library/frame/ovix.h"

using HookEntry = uint32_t (*)(struct Hook* hook, void* object, void* message);

// A hook that is in no list and carries no data, calling entry.
void InitMapCharHook(struct Hook* hook, HookEntry entry);

// Tells that it was called for the character in message and hands it back unchanged.
uint32_t LatinToUTF8MapChar(struct Hook* hook, void* object, void* message);

#endif
