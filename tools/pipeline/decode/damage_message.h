#ifndef PIPELINE_DECODE_DAMAGE_MESSAGE_H
#define PIPELINE_DECODE_DAMAGE_MESSAGE_H

#include <string>

#include "tools/pipeline/pipeline.h"

// "*WARNING*: Replaced N ill-formed sequence(s) in source file ..., the first at byte M!"
// and its line end when the source held damage; empty otherwise.
std::string DamageLine(const char* path, const Damage& damage);

// Prints the damage line, if any.
void TellDamage(const char* path, const Damage& damage);

#endif
