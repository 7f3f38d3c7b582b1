#ifndef PIPELINE_DECODE_DAMAGE_MESSAGE_H
#define PIPELINE_DECODE_DAMAGE_MESSAGE_H

#include "tools/pipeline/pipeline.h"

// "*WARNING*: Replaced N ill-formed sequence(s) in source file ..., the first at byte M!"
// when the source held damage; nothing otherwise.
void TellDamage(const char* path, const Damage& damage);

#endif
