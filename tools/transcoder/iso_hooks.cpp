#include "tools/transcoder/iso_hooks.h"

namespace {

const IsoMapping* MappingOf(const struct Hook* hook) {
    return hook != nullptr ? static_cast<const IsoMapping*>(hook->h_Data) : nullptr;
}

uint32_t ValueOf(void* message) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message));
}

}  // namespace

void InitIsoMapHook(struct Hook* hook, HookEntry entry, IsoMapping* mapping) {
    hook->h_MinNode.mln_Succ = nullptr;
    hook->h_MinNode.mln_Pred = nullptr;
    hook->h_Entry = entry;
    hook->h_SubEntry = nullptr;
    hook->h_Data = mapping;
}

uint32_t IsoToUnicodeMapChar(struct Hook* hook, void*, void* message) {
    const uint32_t value = ValueOf(message);
    const IsoMapping* mapping = MappingOf(hook);
    // 0x80..0xA0 are the same code points in every part and have no entry.
    if (mapping == nullptr || mapping->table == nullptr || value <= 0xA0 || value > 0xFF) {
        return value;
    }
    return mapping->table[value - 0xA1].unicodeValue;
}

uint32_t UnicodeToIsoMapChar(struct Hook* hook, void*, void* message) {
    const uint32_t value = ValueOf(message);
    const IsoMapping* mapping = MappingOf(hook);
    if (mapping == nullptr || mapping->table == nullptr) return value;
    // A code point that no entry holds stays itself: up to 0xFF it is written as that
    // byte (the part's own undefined positions included), above it the library writes
    // its replacement byte unless REPCHAR names another.
    uint32_t result = value;
    for (uint32_t i = 0; i < kIsoTableLength; ++i) {
        if (mapping->table[i].unicodeValue == value) {
            result = mapping->table[i].byteValue;
            break;
        }
    }
    if (result > 0xFF && mapping->replacement != nullptr) {
        result = static_cast<unsigned char>(mapping->replacement[0]);
    }
    return result;
}
