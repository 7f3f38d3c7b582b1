// The verdict over a text read in pieces against DetectEncoding over the whole text: the
// same for every kind of source, damaged or not, wherever the pieces' edges fall.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/random_sources.h"
#include "tools/pipeline/decode/chunked_detection.h"
#include "tools/pipeline/program/open_ovix.h"

namespace {

// SetUp opens the library with argument 4 and TearDown closes it, so each DetectEncoding and
// DetectPiece call in a test goes through handle_.
class ChunkedDetection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenOvix(4, &handle_)); }
    void TearDown() override { CloseOvix(&handle_); }

    EncodingId Whole(const std::string& text) {
        // Eight zero bytes follow the text in the buffer, while only text.size() bytes are passed
        // as the range.
        std::vector<uint8_t> buffer(text.size() + 8, 0);
        std::memcpy(buffer.data(), text.data(), text.size());
        return handle_.ovix->DetectEncoding(handle_.ovix, buffer.data(),
                                            buffer.data() + text.size());
    }

    // Read as a program reads a source: chunks of `chunk` bytes behind what the last
    // piece left, in a buffer with zero bytes in front and behind.
    EncodingId InPieces(const std::string& text, size_t chunk) {
        // Eight guard bytes, room for the chunk plus up to eight bytes left over, then eight more;
        // the front guard is checked after every piece.
        std::vector<uint8_t> buffer(8 + chunk + 8 + 8, 0);
        uint8_t* window = buffer.data() + 8;
        DetectionProgress progress;
        size_t next = 0;
        uint32_t held = 0;
        for (;;) {
            const size_t got = std::min(chunk, text.size() - next);
            std::memcpy(window + held, text.data() + next, got);
            next += got;
            held += static_cast<uint32_t>(got);
            // Four zero bytes follow the held data every time, so bytes from an earlier, longer
            // fill never sit just past the piece.
            std::memset(window + held, 0, 4);
            // A short read marks the last piece: a 20-byte text in chunks of 8 gives pieces of 8,
            // 8 and 4, and a 16-byte text ends with an empty last piece.
            const bool last = got < chunk;
            const uint32_t taken = DetectPiece(handle_.ovix, &progress, window, held, last);
            EXPECT_EQ(std::memcmp(buffer.data(), "\0\0\0\0\0\0\0\0", 8), 0)
                << "the bytes in front were not given back";
            if (last) {
                // The last piece must be taken whole, leaving nothing over.
                EXPECT_EQ(taken, held);
                break;
            }
            EXPECT_LE(held - taken, 8u) << "more left over than a window carries";
            // The untaken tail moves to the front of the window, so the next chunk follows it
            // directly.
            std::memmove(window, window + taken, held - taken);
            held -= taken;
        }
        return DetectionVerdict(progress);
    }

    void ExpectSameVerdict(const std::string& text, size_t smallestChunk, size_t largestChunk) {
        const EncodingId whole = Whole(text);
        // Each chunk size in the range is tried in turn, moving the piece edges across the text.
        for (size_t chunk = smallestChunk; chunk <= largestChunk; ++chunk) {
            ASSERT_EQ(InPieces(text, chunk), whole) << "chunks of " << chunk;
        }
    }

    OvixHandle handle_{};
};

TEST_F(ChunkedDetection, HandPickedTextsGiveTheWholeTextsVerdict) {
    const std::string texts[] = {
        "Hello",
        "Gr\xC3\xBC\xC3\x9F" "e aus Bern, ganz ohne Schaden",
        "Gr\xFC\xDF" "e in Latin-1, ein Text von einiger L\xE4nge",
        "caf\xC3\xA9 und \xFC zusammen: nicht zu deuten",
        "only overlong ASCII: \xC1\x81\xC1\x81 and then a stray \x80 byte",
        "only overlong ASCII: \xC1\x81 and no damage at all in this line",
        "an overlong \xE0\x82\xA9 among plain letters of some length",
        "\xEF\xBB\xBF" "marked",
        "\xEF\xBB\xBF",
        "\xFF\xFE" "A\0B\0C\0D\0E\0F\0",
        "\xFF\xFE\0\0" "A\0\0\0B\0\0\0",
        std::string("\0\0\xFE\xFF\0\0\0A\0\0\0B", 12),
        "\xFE\xFF\0A\0B\0C\0D\0E",
        "\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xC3\xA9",
        "\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xF4\xC3\xA9",
        "\xC3\xC3\xA9\xC3\xC3\xA9\xC3\xC3\xA9\xC3\xC3\xA9\xC3\xC3\xA9",
        "\xE2\x82\xE2\x82\xAC\xE2\x82\xE2\x82\xAC\xE2\x82\xE2\x82\xAC",
        "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80 only trails",
        "ABC",
        "\xFF\xFE",
        // A mark's bytes later in the text are only damage there.
        "plain start, then \xFF\xFE\0\0 and \xEF\xBB\xBF in the middle",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        // Chunks up to two bytes longer than the text include runs where the whole text arrives in
        // one short, last piece.
        ExpectSameVerdict(text, 8, text.size() + 2);
    }
}

TEST_F(ChunkedDetection, RandomSourcesGiveTheWholeTextsVerdict) {
    // A fixed seed keeps the 300 sources the same on every run; kinds rotate with the round, two
    // rounds in three ask for damage, and lengths run from 5 to 64.
    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        const auto kind = static_cast<random_sources::Kind>(round % random_sources::kKinds);
        const bool damage = round % 3 != 0;
        const std::string text =
            random_sources::RandomSource(random, kind, 5 + random() % 60, damage);
        SCOPED_TRACE(testing::PrintToString(text));
        ExpectSameVerdict(text, 8, 40);
    }
}

}  // namespace
