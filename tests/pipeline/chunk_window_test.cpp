// The window a source is read through: what a stage leaves comes again in front of the
// next chunk with the bytes before it, and a chunk stays as it was while the next is
// read and used.
#include <gtest/gtest.h>

#include <string>

#include "tests/pipeline/bytes_as_source.h"
#include "tools/pipeline/source/chunk_window.h"

namespace {

// Byte i is 'a' + i % 26, so each stretch compared below differs from its neighbours and a chunk
// taken from the wrong place shows; byte 27, for one, is 'b'.
std::string Numbered(size_t length) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes += static_cast<char>('a' + i % 26);
    return bytes;
}

// The window of `source` over the bytes, its first chunk read.
void ReadFirstChunk(const std::string& bytes, uint32_t chunk, Source* source) {
    ASSERT_TRUE(BytesAsSource(bytes, chunk, source));
    // Every test restarts the window before its first fill; the last argument of FillWindow is how
    // many held bytes were used, 0 here since nothing is held yet.
    RestartWindow(&source->window);
    ASSERT_TRUE(FillWindow(&source->window, &source->stream, 0));
}

TEST(ChunkWindow, ReadsAChunkAtATimeAndCarriesWhatIsLeftWithTheBytesBeforeIt) {
    const std::string bytes = Numbered(100);
    Source source;
    ReadFirstChunk(bytes, 32, &source);
    ChunkWindow& window = source.window;
    EXPECT_EQ(Bytes(window.text, window.held), bytes.substr(0, 32));
    // The 4 bytes in front of the first chunk are zeros, as no source bytes come before it.
    EXPECT_EQ(Bytes(window.text - 4, 4), std::string(4, '\0')) << "zeros before the first";
    EXPECT_FALSE(window.atEnd);
    // 5 bytes left: they come first, the 4 before them in front.
    ASSERT_TRUE(FillWindow(&window, &source.stream, 27));
    // Of the 32 held, 27 were used: the 5 left (bytes 27 to 31) come first and the next 32 follow,
    // so 37 bytes from byte 27 are held.
    EXPECT_EQ(Bytes(window.text, window.held), bytes.substr(27, 37));
    EXPECT_EQ(Bytes(window.text - 4, 4), bytes.substr(23, 4));
    ASSERT_TRUE(FillWindow(&window, &source.stream, 37));
    // Using all 37 brings bytes 64 to 95; using those 32 brings the last 4, bytes 96 to 99, and
    // the end.
    ASSERT_TRUE(FillWindow(&window, &source.stream, 32));
    EXPECT_EQ(Bytes(window.text, window.held), bytes.substr(96));
    EXPECT_TRUE(window.atEnd);
    EXPECT_EQ(window.read, 100u);
    EXPECT_EQ(Bytes(window.text + window.held, kWindowZeros), std::string(kWindowZeros, '\0'));
    CloseSource(&source);
}

TEST(ChunkWindow, AChunkStaysAsItWasWhileTheNextIsReadAndUsed) {
    const std::string bytes = Numbered(200);
    Source source;
    ReadFirstChunk(bytes, 40, &source);
    ChunkWindow& window = source.window;
    // Carrying 3, none, 16 and 7 bytes: each fill moves the text to another buffer, the old
    // chunk's bytes still intact and its carried ones copied to the new front.
    for (uint32_t left : {3u, 0u, 16u, 7u}) {
        const uint8_t* before = window.text;
        const std::string held = Bytes(before, window.held);
        ASSERT_TRUE(FillWindow(&window, &source.stream, window.held - left));
        EXPECT_NE(window.text, before);
        EXPECT_EQ(Bytes(before, static_cast<uint32_t>(held.size())), held);
        EXPECT_EQ(Bytes(window.text, left), held.substr(held.size() - left));
    }
    CloseSource(&source);
}

TEST(ChunkWindow, MoreLeftThanTheCarryRoomIsRefused) {
    Source source;
    // With 8 bytes of carry room, using 23 of the 32 held would leave 9, one too many.
    ASSERT_TRUE(BytesAsSource(Numbered(100), 32, &source, 8));
    RestartWindow(&source.window);
    ASSERT_TRUE(FillWindow(&source.window, &source.stream, 0));
    EXPECT_FALSE(FillWindow(&source.window, &source.stream, 23));
    EXPECT_FALSE(FillWindow(&source.window, &source.stream, 33));
    CloseSource(&source);
}

TEST(ChunkWindow, AViewOfATextHeldWholeIsItsOneLastChunk) {
    const std::string bytes = Numbered(50);
    Source source;
    ASSERT_TRUE(BytesAsSource(bytes, 0, &source));
    for (int pass = 0; pass < 2; ++pass) {
        RestartWindow(&source.window);
        // A whole text needs no stream: the window points into the whole buffer itself, and the
        // second pass shows that a restart gives the same view again.
        ASSERT_TRUE(FillWindow(&source.window, nullptr, 0));
        EXPECT_EQ(source.window.text, source.whole.text);
        EXPECT_EQ(Bytes(source.window.text, source.window.held), bytes);
        EXPECT_TRUE(source.window.atEnd);
    }
    CloseSource(&source);
}

}  // namespace
