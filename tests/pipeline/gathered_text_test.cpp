// The whole text that HTML rendering needs, gathered from the pieces the route hands on:
// a single piece kept where it is, more joined in order, zero bytes behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pipeline/bytes_as_source.h"
#include "tools/pipeline/sink/gathered_text.h"

namespace {

DecodedPiece PieceOf(std::string& text, bool last) {
    return DecodedPiece{reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                        last};
}

TEST(GatheredText, ASinglePieceIsKeptWhereItStands) {
    std::string text = "only piece";
    GatheredText gathered;
    EXPECT_TRUE(Goes(Gather(&gathered, PieceOf(text, true))));
    const TextBuffer whole = GatheredWhole(gathered);
    EXPECT_EQ(whole.text, reinterpret_cast<uint8_t*>(text.data()));
    EXPECT_EQ(whole.size, text.size());
    ReleaseGathered(&gathered);
}

TEST(GatheredText, PiecesAreJoinedInOrderWithZerosBehind) {
    // Each piece's memory is overwritten once the next has been gathered, as the route's
    // buffers are reused.
    std::vector<std::string> pieces = {"Gr\xC3\xBC", "\xC3\x9F" "e, ", std::string(5000, 'w'), "!"};
    std::string expected;
    GatheredText gathered;
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(Goes(Gather(&gathered, PieceOf(pieces[i], i + 1 == pieces.size()))));
        expected += pieces[i];
        if (i > 0) pieces[i - 1].assign(pieces[i - 1].size(), 'x');
    }
    const TextBuffer whole = GatheredWhole(gathered);
    EXPECT_EQ(Bytes(whole.text, whole.size), expected);
    EXPECT_EQ(Bytes(whole.text + whole.size, 4), std::string(4, '\0'));
    ReleaseGathered(&gathered);
}

}  // namespace
