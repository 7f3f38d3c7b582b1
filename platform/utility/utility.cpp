// Hooks are plain function pointers on this host: no gate between caller and entry.
#include "platform/utility/utility.h"

extern "C" uint32_t CallHookPkt(struct Hook* hook, void* object, void* message) {
    if (hook == nullptr || hook->h_Entry == nullptr) return 0;
    return hook->h_Entry(hook, object, message);
}
