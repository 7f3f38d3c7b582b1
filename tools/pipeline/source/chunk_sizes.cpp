#include "tools/pipeline/source/chunk_sizes.h"

#include <cstdlib>

ChunkSizes ChooseChunkSizes() {
    // Both bounds keep a run's memory far below 32 MiB: the whole-file path holds a
    // source and a UTF-8 copy of at most about three times its size.
    ChunkSizes sizes{4u << 20, 1u << 20};
#if defined(OVIX_TEST_HOOKS)
    if (const char* text = std::getenv("OVIX_STREAM_CHUNK")) {
        char* end = nullptr;
        const unsigned long chunk = std::strtoul(text, &end, 10);
        if (end != text && *end == '\0' && chunk <= sizes.chunk) {
            sizes.wholeLimit = 0;
            sizes.chunk = chunk < 16 ? 16 : static_cast<uint32_t>(chunk);
        }
    }
#endif
    return sizes;
}
