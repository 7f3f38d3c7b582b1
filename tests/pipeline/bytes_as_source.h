// Bytes laid out as the programs' sources are: held whole, or in a nameless temporary
// file read through a window in chunks of a given size. For the tests and the fuzzers.
#ifndef TESTS_PIPELINE_BYTES_AS_SOURCE_H
#define TESTS_PIPELINE_BYTES_AS_SOURCE_H

#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "tools/pipeline/source/source_pieces.h"

// chunk 0: held whole. False when the memory or the file cannot be had; the caller closes
// the source either way.
inline bool BytesAsSource(const std::string& bytes, uint32_t chunk, Source* source,
                          uint32_t carry = kCarryRoom) {
    *source = Source{};
    if (chunk == 0) {
        source->whole = AllocateText(RoundUp(bytes.size() + kTrailingZeros, 8));
        if (source->whole.block == nullptr) return false;
        if (!bytes.empty()) std::memcpy(source->whole.text, bytes.data(), bytes.size());
        source->whole.size = static_cast<uint32_t>(bytes.size());
        ViewWhole(&source->window, source->whole);
        return true;
    }
    BPTR file = OpenTemporary();
    if (file == nullptr) return false;
    source->stream = SourceStream{file, true, true, bytes.size()};
    const auto size = static_cast<int32_t>(bytes.size());
    return Write(file, bytes.data(), size) == size &&
           ChangeFilePosition(file, 0, OFFSET_BEGINNING) != DOSFALSE &&
           AllocateWindow(&source->window, chunk, carry);
}

inline std::string Bytes(const uint8_t* text, uint32_t length) {
    return std::string(reinterpret_cast<const char*>(text), length);
}

#endif
