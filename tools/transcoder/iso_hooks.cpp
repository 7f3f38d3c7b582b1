#include "tools/transcoder/iso_hooks.h"

namespace {

IsoMapping* MappingOf(struct Hook* hook) {
    return hook != nullptr ? static_cast<IsoMapping*>(hook->h_Data) : nullptr;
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
    IsoMapping* mapping = MappingOf(hook);
    // 0x80..0xA0 are the same code points in every part and have no entry.
    if (mapping == nullptr || mapping->table == nullptr || value <= 0xA0 || value > 0xFF) {
        return value;
    }
    const uint32_t result = mapping->table[value - 0xA1].unicodeValue;
    if (result == kIsoUndefined) ++mapping->replaced;
    return result;
}

uint32_t UnicodeToIsoMapChar(struct Hook* hook, void*, void* message) {
    const uint32_t value = ValueOf(message);
    IsoMapping* mapping = MappingOf(hook);
    if (mapping == nullptr || mapping->table == nullptr || value <= 0xA0) return value;
    // Only an entry that holds the code point gives its byte: a code point of 0xA1 and
    // above that none holds is not written as the byte of its own value, which means
    // another character in most parts. kIsoUndefined marks undefined entries, and no
    // part holds U+FFFD either.
    if (value != kIsoUndefined) {
        for (uint32_t i = 0; i < kIsoTableLength; ++i) {
            if (mapping->table[i].unicodeValue == value) return mapping->table[i].byteValue;
        }
    }
    ++mapping->replaced;
    return mapping->replacement != nullptr ? static_cast<unsigned char>(mapping->replacement[0])
                                           : IsoDefaultReplacement(mapping->table);
}
