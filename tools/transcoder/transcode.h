// The Transcoder's run over its source: read, judged, decoded to well-formed UTF-8,
// optionally rendered as HTML, written. A source of any size takes the same route; its
// size only chooses whether it is held whole or read in pieces.
#ifndef TRANSCODER_TRANSCODE_H
#define TRANSCODER_TRANSCODE_H

#include "tools/pipeline/program/open_ovix.h"
#include "tools/transcoder/transcoder_args.h"

// The run's exit code: 0 when the destination holds every character of the source, 10
// after any failure or loss, which the run has told.
int Transcode(const OvixHandle& library, const TranscoderArgs& args, IsoSettings* iso);

#endif
