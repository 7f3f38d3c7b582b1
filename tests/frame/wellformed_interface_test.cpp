// The wellformed interface: a program that opens the library at run time reaches the
// strict check and repair of UTF-8 through it, and gets what the functions of those
// names answer when linked directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/frame/ovix.h"
#include "library/frame/ovix_wellformed_interface.h"
#include "platform/exec/exec.h"

namespace {

// Each test opens the library by name at version 1 and fetches its wellformed interface at that
// interface's version, so every test starts from a fresh pair.
class WellFormedInterface : public ::testing::Test {
protected:
    void SetUp() override {
        library = OpenLibrary(OVIX_LIBRARY_NAME, 1);
        // A failed ASSERT in SetUp ends the test, but TearDown still runs; that is why it checks
        // each pointer before releasing it.
        ASSERT_NE(library, nullptr);
        wellFormed = reinterpret_cast<struct OvixWellFormedIFace*>(GetInterface(
            library, OVIX_WELLFORMED_INTERFACE_NAME, OVIX_WELLFORMED_INTERFACE_VERSION, nullptr));
        ASSERT_NE(wellFormed, nullptr);
    }
    void TearDown() override {
        if (wellFormed != nullptr) DropInterface(reinterpret_cast<struct Interface*>(wellFormed));
        if (library != nullptr) CloseLibrary(library);
    }

    struct Library* library = nullptr;
    struct OvixWellFormedIFace* wellFormed = nullptr;
};

TEST_F(WellFormedInterface, IsNamedAndVersionedAndRefusesANewerVersion) {
    EXPECT_STREQ(wellFormed->Data.Name, "wellformed");
    EXPECT_EQ(wellFormed->Data.Version, 1u);
    EXPECT_EQ(wellFormed->Data.LibBase, library);
    // Asking for version 2 of an interface that stands at version 1 must fail with null.
    EXPECT_EQ(GetInterface(library, OVIX_WELLFORMED_INTERFACE_NAME, 2, nullptr), nullptr);
}

TEST_F(WellFormedInterface, EveryEntryAnswersAsTheFunctionOfItsName) {
    // Plain ASCII, several ill-formed sequences, and one text cut short at its end, so that the
    // scan has something left to settle in UTF8ScanEnd.
    const std::string texts[] = {
        "plain",
        "\xC0\xAE\xC0\xAE\xC0\xAF"
        "etc/passwd",
        "a\xED\xA0\x80z",
        "\xC3\xA9\xF4\x90\x80\x80",
        "cut \xE2\x82",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Both results start from the same value, so they can differ only if one path writes it
        // and the other does not, or if they write different values.
        uint64_t firstThrough = 7;
        uint64_t firstDirect = 7;
        EXPECT_EQ(
            wellFormed->UTF8CountIllFormed(wellFormed, text.data(), text.size(), &firstThrough),
            UTF8CountIllFormed(text.data(), text.size(), &firstDirect));
        EXPECT_EQ(firstThrough, firstDirect);

        // Room for every input byte to become a three-byte replacement, plus slack.
        std::string through(3 * text.size() + 3, '\0');
        std::string direct(3 * text.size() + 3, '\0');
        struct UTF8Scan scanThrough;
        struct UTF8Scan scanDirect;
        // The buffer is cut to the returned length, so only the bytes actually written are
        // compared.
        through.resize(wellFormed->UTF8Repair(wellFormed, text.data(), text.size(), through.data(),
                                              &scanThrough));
        direct.resize(UTF8Repair(text.data(), text.size(), direct.data(), &scanDirect));
        EXPECT_EQ(through, direct);
        EXPECT_EQ(scanThrough.illFormed, scanDirect.illFormed);

        // In two pieces, the second starting inside whatever the first cut.
        std::string pieces(3 * (text.size() + 3) * 2 + 3, '\0');
        struct UTF8Scan scan;
        // Begin resets the scan. The state it holds carries a sequence cut at half from one call
        // into the next, and written advances the output so that each call appends.
        wellFormed->UTF8ScanBegin(wellFormed, &scan);
        // For "plain", 5 / 2 = 2, so the first piece is "pl".
        const size_t half = text.size() / 2;
        size_t written =
            wellFormed->UTF8ScanRepair(wellFormed, &scan, text.data(), half, pieces.data());
        written += wellFormed->UTF8ScanRepair(wellFormed, &scan, text.data() + half,
                                              text.size() - half, pieces.data() + written);
        // End writes whatever is still pending, such as the unfinished sequence at the end of the
        // last text.
        written += wellFormed->UTF8ScanEnd(wellFormed, &scan, pieces.data() + written);
        pieces.resize(written);
        EXPECT_EQ(pieces, direct);
        EXPECT_EQ(scan.illFormed, scanDirect.illFormed);

        struct UTF8Scan check;
        wellFormed->UTF8ScanBegin(wellFormed, &check);
        wellFormed->UTF8ScanCheck(wellFormed, &check, text.data(), half);
        wellFormed->UTF8ScanCheck(wellFormed, &check, text.data() + half, text.size() - half);
        // The check-only path writes no output, so End is given a null buffer; its counts must
        // still match the direct repair and the direct count.
        wellFormed->UTF8ScanEnd(wellFormed, &check, nullptr);
        EXPECT_EQ(check.illFormed, scanDirect.illFormed);
        EXPECT_EQ(check.firstIllFormed, firstDirect);
    }
}

TEST_F(WellFormedInterface, RepairsTheOverlongPathIntoReplacementCharacters) {
    const std::string text =
        "\xC0\xAE\xC0\xAE\xC0\xAF"
        "etc/passwd";
    // The 16 input bytes leave room for 48 output bytes; the expected output is 6 * 3 + 10 = 28.
    std::string out(3 * text.size(), '\0');
    // A null scan is accepted when only the output is wanted.
    out.resize(wellFormed->UTF8Repair(wellFormed, text.data(), text.size(), out.data(), nullptr));
    std::string expected;
    // Each of the six bad bytes is replaced on its own, not once per two-byte pair.
    for (int i = 0; i < 6; ++i) expected += "\xEF\xBF\xBD";
    EXPECT_EQ(out, expected + "etc/passwd");
}

}  // namespace
