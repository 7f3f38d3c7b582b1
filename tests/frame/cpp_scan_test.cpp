// The C++ layer of the strict check and repair: each overload answers what the C
// function answers, refuses a destination too small for the worst case rather than
// writing past it, and the scanner carries a cut character from piece to piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/frame/ovix.hpp"

namespace {

TEST(CppScan, CountAndRepairGiveWhatTheCFunctionsGive) {
    const std::string text = "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d";
    ovix::IllFormed found = ovix::UTF8CountIllFormed(text);
    uint64_t first = 0;
    EXPECT_EQ(found.count, ::UTF8CountIllFormed(text.data(), text.size(), &first));
    EXPECT_EQ(found.count, 6u);
    EXPECT_EQ(found.first, first);
    EXPECT_FALSE(ovix::UTF8IsWellFormed(text));
    EXPECT_TRUE(ovix::UTF8IsWellFormed("caf\xC3\xA9"));
    EXPECT_FALSE(ovix::UTF8IsWellFormed("\xC0\x80"));

    std::vector<char> dest(ovix::UTF8RepairRoom(text.size()));
    UTF8Scan scan;
    size_t written = ovix::UTF8Repair(text, dest, &scan);
    EXPECT_EQ(std::string(dest.data(), written),
              "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD" "d");
    EXPECT_EQ(scan.illFormed, 6u);
    EXPECT_EQ(scan.firstIllFormed, 1u);

    std::vector<char> small(ovix::UTF8RepairRoom(text.size()) - 1, 'x');
    EXPECT_EQ(ovix::UTF8Repair(text, small), SIZE_MAX);
    EXPECT_EQ(small.front(), 'x');
}

TEST(CppScan, ScannerCarriesACutCharacter) {
    ovix::UTF8Scanner check;
    check.Check("ok \xF0\x9F");
    check.Check("\x98\x80 \xE2\x82");
    EXPECT_EQ(check.illFormed().count, 0u);
    check.End();
    EXPECT_EQ(check.illFormed().count, 1u);
    EXPECT_EQ(check.illFormed().first, 8u);
    EXPECT_EQ(check.offset(), 10u);

    ovix::UTF8Scanner repair;
    std::vector<char> dest(ovix::UTF8Scanner::RepairRoom(5));
    std::string out;
    for (std::string_view piece : {"ok \xF0\x9F", "\x98\x80 \xE2\x82"}) {
        size_t written = repair.Repair(piece, dest);
        ASSERT_NE(written, SIZE_MAX);
        out.append(dest.data(), written);
    }
    std::vector<char> tooSmall(2);
    EXPECT_EQ(repair.End(tooSmall), SIZE_MAX);
    EXPECT_EQ(repair.illFormed().count, 0u);  // not ended by the refused call
    size_t written = repair.End(dest);
    out.append(dest.data(), written);
    EXPECT_EQ(out, "ok \xF0\x9F\x98\x80 \xEF\xBF\xBD");
    EXPECT_EQ(repair.illFormed().count, 1u);

    std::vector<char> cramped(ovix::UTF8Scanner::RepairRoom(5) - 1);
    EXPECT_EQ(repair.Repair("abcde", cramped), SIZE_MAX);
    EXPECT_EQ(repair.offset(), 10u);
}

}  // namespace
