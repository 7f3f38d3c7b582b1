#include "tools/pipeline/decode/damage_message.h"

#include "platform/dos/dos_print.hpp"

void TellDamage(const char* path, const Damage& damage) {
    if (damage.count == 0) return;
    Printf(
        "*WARNING*: Replaced %llu ill-formed sequence%s in source file \"%s\", the first "
        "at byte %llu!\n",
        damage.count, damage.count == 1 ? "" : "s", path, damage.firstOffset);
}
