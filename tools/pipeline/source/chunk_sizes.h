// How much of a source a program holds at once.
#ifndef PIPELINE_SOURCE_CHUNK_SIZES_H
#define PIPELINE_SOURCE_CHUNK_SIZES_H

#include <cstdint>

struct ChunkSizes {
    // A source of at most this many bytes is read whole, as it always was; a larger one
    // is read a chunk at a time.
    uint64_t wholeLimit;
    // Bytes of source per chunk.
    uint32_t chunk;
};

// 4 MiB whole, 1 MiB chunks. A build with test hooks takes OVIX_STREAM_CHUNK=N from the
// environment: every source is then read in chunks of N bytes (at least 16), so that
// small test files meet the chunk edges anywhere.
ChunkSizes ChooseChunkSizes();

#endif
