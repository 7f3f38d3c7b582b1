#ifndef PIPELINE_SINK_UTF8_CHUNKS_H
#define PIPELINE_SINK_UTF8_CHUNKS_H

#include <cstdint>

#include "library/frame/ovix_interface.h"

// The end of the next chunk of at most `limit` bytes of UTF-8 from `position`. When
// the limit would split a character, the chunk ends where the character before that
// one begins; when the bytes before the cut hold no such start after `position` (text
// that is not UTF-8), the chunk stays whole, so it never ends at or before its start.
const char* UTF8ChunkEnd(struct OvixIFace* ovix, const char* position, const char* end,
                         uint32_t limit);

#endif
