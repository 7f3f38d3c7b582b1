/*
 * Builds the warning line for a source whose ill-formed sequences were replaced, and prints it; a
 * zero count builds and prints nothing.
 */
#include "tools/pipeline/decode/damage_message.h"

#include "platform/dos/dos_print.hpp"

std::string DamageLine(const char* path, const Damage& damage) {
    if (damage.count == 0) return std::string();
    // A count of 1 reads "sequence", and 2 or more read "sequences".
    return "*WARNING*: Replaced " + std::to_string(damage.count) + " ill-formed sequence" +
           (damage.count == 1 ? "" : "s") + " in source file \"" + path + "\", the first at byte " +
           std::to_string(damage.firstOffset) + "!\n";
}

void TellDamage(const char* path, const Damage& damage) {
    if (damage.count != 0) PutStr(DamageLine(path, damage).c_str());
}
