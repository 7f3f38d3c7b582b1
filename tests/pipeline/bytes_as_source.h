// Bytes laid out as the programs' sources are: held whole, or in a nameless temporary
// file read through a window in chunks of a given size.
#ifndef TESTS_PIPELINE_BYTES_AS_SOURCE_H
#define TESTS_PIPELINE_BYTES_AS_SOURCE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "tools/pipeline/source/source_pieces.h"

// chunk 0: held whole. The caller closes the source.
inline Source BytesAsSource(const std::string& bytes, uint32_t chunk,
                            uint32_t carry = kCarryRoom) {
    Source source;
    if (chunk == 0) {
        source.whole = AllocateText(RoundUp(bytes.size() + kTrailingZeros, 8));
        EXPECT_NE(source.whole.block, nullptr);
        if (!bytes.empty()) std::memcpy(source.whole.text, bytes.data(), bytes.size());
        source.whole.size = static_cast<uint32_t>(bytes.size());
        ViewWhole(&source.window, source.whole);
        return source;
    }
    BPTR file = OpenTemporary();
    EXPECT_NE(file, nullptr);
    const auto size = static_cast<int32_t>(bytes.size());
    EXPECT_EQ(Write(file, bytes.data(), size), size);
    EXPECT_NE(ChangeFilePosition(file, 0, OFFSET_BEGINNING), DOSFALSE);
    source.stream = SourceStream{file, true, true, bytes.size()};
    EXPECT_TRUE(AllocateWindow(&source.window, chunk, carry));
    return source;
}

inline std::string Bytes(const uint8_t* text, uint32_t length) {
    return std::string(reinterpret_cast<const char*>(text), length);
}

#endif
