// The Transcoder's run over a source too large to be held whole, without HTML: read,
// judged, converted, repaired and written a chunk at a time, in memory that does not
// grow with the source, with the same bytes, messages and exit code as the run over the
// whole text.
#ifndef TRANSCODER_TRANSCODE_IN_CHUNKS_H
#define TRANSCODER_TRANSCODE_IN_CHUNKS_H

#include "tools/pipeline/source/chunk_sizes.h"
#include "tools/pipeline/source/load_file.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/transcoder/transcoder_args.h"

// The source is read twice: once for its encoding, once to convert it. A failure on the
// way (a read error, a break, a source that changed between the passes, a failed write)
// is told, the destination written so far is removed when it is a plain file, and the
// run ends with 10.
int TranscodeInChunks(const OvixHandle& library, const TranscoderArgs& args, IsoSettings* iso,
                      SourceStream* source, const ChunkSizes& sizes);

#endif
