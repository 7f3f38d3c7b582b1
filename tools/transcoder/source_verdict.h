// What the Transcoder says about its source and the damage in it, the same whether the
// source is held whole or read in chunks.
#ifndef TRANSCODER_SOURCE_VERDICT_H
#define TRANSCODER_SOURCE_VERDICT_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/transcoder/transcoder_args.h"
#include "tools/pipeline/pipeline.h"

// The AmigaDOS error level: the run printed a failure, so a script must not go on as if
// the destination were there.
constexpr int kTranscoderFailed = 10;

// With VERBOSE tells the detected encoding and the removal of its byte order mark; applies
// the user's override (SBCS, INTYPE) and tells it. The encoding to convert from.
EncodingId TellAndOverride(const TranscoderArgs& args, const IsoSettings& iso, EncodingId detected);

// "*WARNING*: Replaced N ill-formed sequence(s) ..." when the source held damage.
void TellDamage(const TranscoderArgs& args, const Damage& damage);

// After the writing: tells the characters that the single-byte destination could not
// hold (the replacements that stand for damage are told already) and gives the run's
// exit code.
int FinalVerdict(const TranscoderArgs& args, const IsoSettings& iso, const Damage& damage,
                 bool written);

#endif
