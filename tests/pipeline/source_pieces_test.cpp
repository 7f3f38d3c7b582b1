// A source's pieces: the text behind its mark, units in the machine's order counted from
// the source's first byte, what a stage leaves brought again, whether the source is held
// whole or read in chunks of any size; and a source that changes between passes found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/pipeline/bytes_as_source.h"
#include "tests/support/run_program.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/source/source_pieces.h"

namespace {

class Pieces : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenOvix(4, &handle_)); }
    void TearDown() override { CloseOvix(&handle_); }

    // Every piece, each used up to `leave` bytes (whole units) before its end; the text
    // they held, the parts taken joined.
    std::string Joined(Source* source, EncodingId encoding, uint64_t length, uint32_t leave) {
        SourcePieces pieces = PiecesOf(handle_.ovix, source, encoding, length);
        EXPECT_TRUE(Goes(RestartPieces(&pieces)));
        std::string joined;
        for (uint32_t taken = 0;;) {
            SourcePiece piece;
            const StageAnswer answer = NextPiece(&pieces, taken, &piece);
            EXPECT_TRUE(Goes(answer)) << static_cast<int>(answer.status);
            if (!Goes(answer)) return joined;
            EXPECT_EQ(piece.length % pieces.unit == 0 || piece.last, true);
            taken = piece.last || piece.length < leave ? piece.length : piece.length - leave;
            joined += Bytes(piece.text, taken);
            if (piece.last) return joined;
        }
    }

    OvixHandle handle_{};
};

// "h" "é" "𝄞" and 'ab' in UTF-16 big-endian behind its mark, with a byte short of a unit.
const std::string kUTF16BE = std::string("\xFE\xFF\x00h\x00\xE9\xD8\x34\xDD\x1E\x00""a\x00""b\x00", 15);
// The same units in the machine's (little-endian) order, without the mark.
const std::string kUTF16Ordered = std::string("h\x00\xE9\x00\x34\xD8\x1E\xDD""a\x00""b\x00\x00", 13);

TEST_F(Pieces, HoldTheTextBehindTheMarkInTheMachinesOrderWholeOrInChunksOfAnySize) {
    for (uint32_t chunk : {0u, 16u, 17u, 20u, 64u}) {
        for (uint32_t leave : {0u, 2u, 4u}) {
            SCOPED_TRACE(testing::Message() << "chunk " << chunk << ", leaving " << leave);
            Source source;
    ASSERT_TRUE(BytesAsSource(kUTF16BE + std::string(40, '\0'), chunk, &source));
            const std::string joined = Joined(&source, ENC_UTF16BE, kUTF16BE.size() + 40, leave);
            EXPECT_EQ(joined.substr(0, kUTF16Ordered.size()), kUTF16Ordered);
            EXPECT_EQ(joined.size(), kUTF16BE.size() + 40 - 2);
            CloseSource(&source);
        }
    }
}

TEST_F(Pieces, ASecondPassOverATextHeldWholeFindsItsUnitsOrderedOnce) {
    Source source;
    ASSERT_TRUE(BytesAsSource(kUTF16BE, 0, &source));
    EXPECT_EQ(Joined(&source, ENC_UTF16BE, kUTF16BE.size(), 0), kUTF16Ordered);
    EXPECT_EQ(Joined(&source, ENC_UTF16BE, kUTF16BE.size(), 0), kUTF16Ordered);
    CloseSource(&source);
}

TEST_F(Pieces, ASourceThatIsNoLongerAsLongAsJudgedFailsThePass) {
    const std::string text(300, 'x');
    for (int64_t change : {-1, 1}) {
        SCOPED_TRACE(change);
        Source source;
    ASSERT_TRUE(BytesAsSource(text, 64, &source));
        SourcePieces pieces = PiecesOf(handle_.ovix, &source, ENC_ASCII_GUESSED,
                                       static_cast<uint64_t>(static_cast<int64_t>(text.size()) + change));
        ASSERT_TRUE(Goes(RestartPieces(&pieces)));
        Status status = Status::kGoing;
        SourcePiece piece{};
        for (uint32_t taken = 0; status == Status::kGoing && !piece.last; taken = piece.length) {
            status = NextPiece(&pieces, taken, &piece).status;
        }
        EXPECT_EQ(status, Status::kChanged);
        CloseSource(&source);
    }
}

TEST_F(Pieces, AReadThatFailsIsTold) {
    TemporaryDirectory directory;
    const std::string path = directory.Write("src", std::string(5000, 'r'));
    Source source;
    ASSERT_EQ(OpenSource(path.c_str(), ChunkSizes{0, 1024}, kCarryRoom, nullptr, &source), 0);
    SourcePieces pieces = PiecesOf(handle_.ovix, &source, ENC_ASCII_GUESSED, 5000);
    ASSERT_TRUE(Goes(RestartPieces(&pieces)));
    SourcePiece piece;
    ASSERT_TRUE(Goes(NextPiece(&pieces, 0, &piece)));
    // The disk goes bad in the second chunk.
    FailReadAfter(100);
    EXPECT_EQ(NextPiece(&pieces, piece.length, &piece).status, Status::kReadFailed);
    FailReadAfter(-1);
    CloseSource(&source);
}

}  // namespace
