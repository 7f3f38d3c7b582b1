// Writing the destination: the file's bytes and everything printed, compared exactly.
#include "tools/transcoder/write_destination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/dos/dos.h"
#include "tests/support/capture_output.h"
#include "tests/support/fault_line.h"
#include "tests/support/run_program.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/source/text_buffer.h"
#include "tools/transcoder/iso_hooks.h"
#include "tools/transcoder/iso_tables.h"

namespace {

// Empty for anything but a regular file (/dev/full reads as endless zeros).
std::string ReadFile(const std::string& path) {
    // is_regular_file is false for a missing path as well, so a destination that was never created
    // reads back as empty, just like a device.
    if (!std::filesystem::is_regular_file(path)) return {};
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The text the way a run holds it: zeros in front and behind.
class Text {
public:
    // The buffer is allocated kTrailingZeros bytes longer than the text, but size counts only the
    // text. WriteDestination thus gets the text's own length with spare room behind it.
    explicit Text(const std::string& bytes) : buffer_(AllocateText(bytes.size() + kTrailingZeros)) {
        std::memcpy(buffer_.text, bytes.data(), bytes.size());
        buffer_.size = static_cast<uint32_t>(bytes.size());
    }
    // Copying is deleted so that the buffer is released exactly once, by the object that allocated
    // it.
    ~Text() { ReleaseText(&buffer_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    const char* data() const { return reinterpret_cast<const char*>(buffer_.text); }
    uint32_t size() const { return buffer_.size; }

private:
    TextBuffer buffer_;
};

// UTF-16 units as the machine stores them.
std::string Units(std::initializer_list<uint16_t> units) {
    // memcpy keeps the host's byte order: on a little-endian machine 0x20AC becomes AC 20. The
    // expectations therefore assume the destination is written in the machine's own order, kMark
    // included.
    std::string bytes;
    for (uint16_t unit : units) {
        char pair[2];
        std::memcpy(pair, &unit, 2);
        bytes.append(pair, 2);
    }
    return bytes;
}

// Each ASCII byte becomes one unit of the same value, the way a UTF-16 destination holds ASCII
// text.
std::string Units(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += Units({static_cast<uint16_t>(c)});
    return bytes;
}

// U+FEFF in machine order starts every UTF-16 destination, even the one for an empty text.
const std::string kMark = Units({0xFEFF});
const std::string kEuro = "\xE2\x82\xAC";
const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600

// The switches of one run, and the output hook when a part is chosen.
struct Switches {
    bool utf8 = false;
    bool latin1 = false;
    bool utf16 = false;
    // Part 0 stands for no chosen part, and Write then passes no hook.
    uint32_t part = 0;
    const char* replacement = nullptr;
};

struct Outcome {
    // file stays empty when the destination is not a regular file, as for /dev/full or a path that
    // was never created.
    bool result = false;
    std::string output;
    std::string file;
};

class WriteDestinationTest : public testing::Test {
protected:
    void SetUp() override {
        // Every test needs the handle that WriteDestination takes. An ASSERT failing in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(OpenOvix(4, &handle_));
        ASSERT_FALSE(directory_.path().empty());
    }
    void TearDown() override { CloseOvix(&handle_); }

    std::string Destination() const { return directory_.path() + "/out.txt"; }

    Outcome Write(const std::string& bytes, const Switches& switches, bool verbose = false,
                  const std::string& name = "") {
        // An empty name chooses out.txt in the test's folder, which each later Write in the same
        // test replaces.
        const std::string path = name.empty() ? Destination() : name;
        // mapping and hook live on this frame until WriteDestination returns, so the pointer to
        // hook stays valid for the whole run. The hook is handed over only when a part is set.
        IsoMapping mapping{SelectIsoTable(switches.part), switches.replacement};
        struct Hook hook;
        InitIsoMapHook(&hook, UnicodeToIsoMapChar, &mapping);
        DestinationSettings settings{path.c_str(),    switches.utf8,
                                     switches.latin1, switches.utf16,
                                     switches.part,   switches.part != 0 ? &hook : nullptr,
                                     verbose};
        // Text gives the bytes the buffer layout a run uses. CaptureOutput collects everything the
        // call prints, so quiet and verbose runs can be compared exactly.
        Text text(bytes);
        Outcome outcome;
        outcome.output = CaptureOutput([&] {
            outcome.result = WriteDestination(handle_.ovix, settings, text.data(), text.size());
        });
        // A device such as /dev/full reads back without end.
        if (std::filesystem::is_regular_file(path)) outcome.file = ReadFile(path);
        return outcome;
    }

    OvixHandle handle_{};
    TemporaryDirectory directory_;
};

TEST_F(WriteDestinationTest, ModesAndTheirPrecedence) {
    struct Case {
        const char* what;
        Switches switches;
        std::string text;
        std::string file;
        std::string success;
    };
    const std::string ascii3000(3000, 'x');
    const std::string utf8Done = "Successful transcoding UTF-8 to UTF-8 ?!?!\n";
    const Case cases[] = {
        {"UTF-8 by default", {}, ascii3000, ascii3000, utf8Done},
        {"UTF-8 multi-byte", {.utf8 = true}, "A" + kEuro + kGrin, "A" + kEuro + kGrin, utf8Done},
        {"UTF8 wins over OUTTYPE", {.utf8 = true, .part = 15}, kEuro, kEuro, utf8Done},
        {"UTF8 wins over LATIN1", {.utf8 = true, .latin1 = true}, kEuro, kEuro, utf8Done},
        {"UTF-16",
         {.utf16 = true},
         "A" + kEuro + kGrin,
         kMark + Units({0x41, 0x20AC, 0xD83D, 0xDE00}),
         "Successful transcoding UTF-8 to UTF-16!\n"},
        {"UTF-16 of nothing is the mark",
         {.utf16 = true},
         "",
         kMark,
         "Successful transcoding UTF-8 to UTF-16!\n"},
        {"LATIN1 alone",
         {.latin1 = true},
         "\xC3\xA9" + kEuro,
         "\xE9\xBF",
         "Successful transcoding UTF-8 to Latin-1!\n"},
        {"OUTTYPE ISO-8859-15",
         {.part = 15},
         kEuro,
         "\xA4",
         "Successful transcoding UTF-8 to ISO-8859-15 (Extended Western European)!\n"},
        {"LATIN1 with REPCHAR",
         {.latin1 = true, .part = 1, .replacement = "#"},
         kEuro,
         "#",
         "Successful transcoding UTF-8 to ISO-8859-1 (Western European)!\n"},
        {"LATIN1 wins over UTF16",
         {.latin1 = true, .utf16 = true},
         kEuro,
         "\xBF",
         "Successful transcoding UTF-8 to Latin-1!\n"},
        {"OUTTYPE wins over UTF16",
         {.utf16 = true, .part = 2},
         "\xC5\x81",
         "\xA3",
         "Successful transcoding UTF-8 to ISO-8859-2 (Central European)!\n"},
    };
    // Each case runs twice into the same file, quiet and then verbose: the file must match both
    // times, the quiet run must print nothing, and the verbose run must print exactly the success
    // line. UTF8 beats every other switch, and LATIN1 and OUTTYPE both beat UTF16. When LATIN1
    // comes with part 1, the line names the part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome quiet = Write(c.text, c.switches);
        EXPECT_TRUE(quiet.result);
        EXPECT_EQ(quiet.output, "");
        EXPECT_EQ(quiet.file, c.file);
        Outcome verbose = Write(c.text, c.switches, true);
        EXPECT_TRUE(verbose.result);
        EXPECT_EQ(verbose.output, c.success);
        EXPECT_EQ(verbose.file, c.file);
    }
}

TEST_F(WriteDestinationTest, ReplacesAnExistingFile) {
    // The old file is 5000 bytes and the new text 3, so reading back exactly "new" shows the file
    // is truncated, not overwritten in place.
    directory_.Write("out.txt", std::string(5000, 'o'));
    Outcome outcome = Write("new", {});
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.file, "new");
}

// Characters that straddle a chunk's limit arrive whole in every mode.
TEST_F(WriteDestinationTest, CharactersAcrossChunkLimits) {
    // The euro sign fills source bytes 1023 to 1025, across the 1024-byte limit. The four bytes of
    // kGrin fill 126 to 129, across the 128 limit that the UTF-16 cases of
    // FailedChunkKeepsTheChunksBefore expose.
    const std::string aroundByteChunk = std::string(1023, 'a') + kEuro + std::string(1000, 'b');
    const std::string aroundUnitChunk = std::string(126, 'a') + kGrin + std::string(300, 'b');
    EXPECT_EQ(Write(aroundByteChunk, {}).file, aroundByteChunk);

    Outcome latin1 = Write(aroundByteChunk, {.latin1 = true});
    EXPECT_TRUE(latin1.result);
    EXPECT_EQ(latin1.output, "");
    // U+20AC, which Latin-1 cannot hold, becomes byte BF at offset 1023, with every 'a' before it
    // and every 'b' after it in place.
    EXPECT_EQ(latin1.file, std::string(1023, 'a') + "\xBF" + std::string(1000, 'b'));

    Outcome utf16 = Write(aroundUnitChunk, {.utf16 = true});
    EXPECT_TRUE(utf16.result);
    EXPECT_EQ(utf16.output, "");
    EXPECT_EQ(utf16.file, kMark + Units(std::string(126, 'a')) + Units({0xD83D, 0xDE00}) +
                              Units(std::string(300, 'b')));
}

// Texts of many chunks, with characters of every length, come out whole wherever the
// chunks and the batches of chunks that are written together happen to end.
TEST_F(WriteDestinationTest, LongTextsInEveryMode) {
    // Each piece is 10 bytes, holding characters of 1, 2, 3 and 4 bytes. Since 1024 is no multiple
    // of 10, the limits land in every position of a piece, and each lead shifts the whole text
    // once more. In Latin-1, é stays E9 while U+20AC and U+1F600 both become BF.
    const std::string piece = "a\xC3\xA9" + kEuro + kGrin;
    const std::string pieceLatin1 = "a\xE9\xBF\xBF";
    const std::string pieceUnits = Units({0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00});
    for (size_t lead : {0, 1, 2, 3, 77, 1023}) {
        // 6553 pieces make about 64 KiB, and 110000 and 300000 make 1.1 and 3 MB, spanning
        // thousands of chunks.
        for (size_t pieces : {6553, 110000, 300000}) {
            SCOPED_TRACE(testing::Message() << lead << " + " << pieces << " pieces");
            std::string text(lead, 'z');
            std::string latin1 = text;
            std::string units = kMark + Units(text);
            for (size_t i = 0; i < pieces; ++i) {
                text += piece;
                latin1 += pieceLatin1;
                units += pieceUnits;
            }
            Outcome utf8 = Write(text, {}, true);
            EXPECT_TRUE(utf8.result);
            EXPECT_EQ(utf8.output, "Successful transcoding UTF-8 to UTF-8 ?!?!\n");
            // EXPECT_TRUE on == keeps a mismatch from printing megabytes of text; only the size is
            // printed.
            EXPECT_TRUE(utf8.file == text) << utf8.file.size() << " bytes written";
            Outcome single = Write(text, {.latin1 = true}, true);
            EXPECT_TRUE(single.result);
            EXPECT_EQ(single.output, "Successful transcoding UTF-8 to Latin-1!\n");
            EXPECT_TRUE(single.file == latin1) << single.file.size() << " bytes written";
            Outcome utf16 = Write(text, {.utf16 = true}, true);
            EXPECT_TRUE(utf16.result);
            EXPECT_EQ(utf16.output, "Successful transcoding UTF-8 to UTF-16!\n");
            EXPECT_TRUE(utf16.file == units) << utf16.file.size() << " bytes written";
        }
    }
}

// A conversion that fails keeps the chunks before it, which shows where chunks end.
TEST_F(WriteDestinationTest, FailedChunkKeepsTheChunksBefore) {
    struct Case {
        const char* what;
        Switches switches;
        std::string text;
        std::string file;
        std::string message;
    };
    const std::string latin1Error = "Error transcoding UTF-8 to Latin-1!\n";
    const std::string utf16Error = "Error transcoding UTF-8 to UTF-16!\n";
    // With 1500 'a' and then 80, the first chunk of 1024 is written and the failing second one is
    // lost whole. With 1023 'a' and the euro across 1024, the first chunk ends at 1022, before the
    // 'a' ahead of the split euro. 2200000 bytes keep 2148 full chunks (2199552 bytes), the
    // failing chunk holding the last 448 'a' plus 80 z. 600000 bytes keep 4687 chunks of 128,
    // losing the last 64 'a' along with the 80.
    const Case cases[] = {
        {"full chunk of 1024",
         {.latin1 = true},
         std::string(1500, 'a') + "\x80z",
         std::string(1024, 'a'),
         latin1Error},
        {"cut before the character ahead of the split one",
         {.latin1 = true},
         std::string(1023, 'a') + kEuro + std::string(100, 'b') + "\xFF",
         std::string(1022, 'a'),
         latin1Error},
        {"named part",
         {.part = 7},
         std::string(1030, 'a') + "\xC3",
         std::string(1024, 'a'),
         "Error transcoding UTF-8 to ISO-8859-7 (Greek)!\n"},
        {"full chunk of 128",
         {.utf16 = true},
         std::string(200, 'a') + "\x80",
         kMark + Units(std::string(128, 'a')),
         utf16Error},
        {"UTF-16 cut",
         {.utf16 = true},
         std::string(126, 'a') + kGrin + "bb\xFF",
         kMark + Units(std::string(125, 'a')),
         utf16Error},
        // Chunks are written in batches; a failure still keeps every chunk before it.
        {"many batches of single bytes",
         {.latin1 = true},
         std::string(2200000, 'a') + "\x80z",
         std::string(2148 * 1024, 'a'),
         latin1Error},
        {"many batches of units",
         {.utf16 = true},
         std::string(600000, 'a') + "\x80",
         kMark + Units(std::string(4687 * 128, 'a')),
         utf16Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs verbose, so the error line is all that is printed and no success line
        // follows it.
        Outcome outcome = Write(c.text, c.switches, true);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.output, c.message);
        EXPECT_EQ(outcome.file, c.file);
    }
}

// Text that is not UTF-8 (an undetected encoding) is copied as it is, even where no byte
// of a chunk starts a character; the other modes refuse it.
TEST_F(WriteDestinationTest, TextThatIsNotUTF8) {
    struct Case {
        std::string text;
        size_t convertedBytes;  // the ASCII start that the other modes write before they stop
    };
    // convertedBytes is 0 where the first chunk already holds a byte that is not UTF-8, even
    // behind "ab", because a failing chunk is dropped whole. In the last case the 1024 limit falls
    // inside the run of BF after 1022 'a'. The cut ends at 1020, before the 'a' ahead of the last
    // start byte at 1021.
    const Case cases[] = {
        {std::string(2000, '\x80'), 0},
        {"\xC3" + std::string(2000, '\x80') + "z", 0},
        {"ab" + std::string(2100, '\x80') + "\xFF\xFE" + "cd", 0},
        // The limit splits a run of trail bytes behind ASCII: the cut goes back into the
        // ASCII, and the next chunk, with only one start after its own, stays whole.
        {std::string(1022, 'a') + std::string(1500, '\xBF'), 1020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " bytes");
        // The UTF-8 mode writes the bytes as they are, so it succeeds on text that the other two
        // modes refuse.
        Outcome utf8 = Write(c.text, {}, true);
        EXPECT_TRUE(utf8.result);
        EXPECT_EQ(utf8.output, "Successful transcoding UTF-8 to UTF-8 ?!?!\n");
        EXPECT_EQ(utf8.file, c.text);

        Outcome latin1 = Write(c.text, {.latin1 = true}, true);
        EXPECT_FALSE(latin1.result);
        EXPECT_EQ(latin1.output, "Error transcoding UTF-8 to Latin-1!\n");
        EXPECT_EQ(latin1.file, c.text.substr(0, c.convertedBytes));

        Outcome utf16 = Write(c.text, {.utf16 = true}, true);
        EXPECT_FALSE(utf16.result);
        EXPECT_EQ(utf16.output, "Error transcoding UTF-8 to UTF-16!\n");
        // The UTF-16 file starts with the mark even when the very first chunk fails.
        EXPECT_EQ(utf16.file, kMark + Units(c.text.substr(0, c.convertedBytes)));
    }
}

TEST_F(WriteDestinationTest, DestinationInAMissingFolder) {
    // The missing folder makes the open fail before anything is written, the same way in each of
    // the three modes.
    const std::string path = directory_.path() + "/missing/out.txt";
    for (const Switches& switches :
         {Switches{}, Switches{.latin1 = true}, Switches{.utf16 = true}}) {
        Outcome outcome = Write("text", switches, true, path);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.output, "Unable to open destionation file \"" + path +
                                      "\": " + FaultText(ERROR_OBJECT_NOT_FOUND) + "\n");
        // Nothing may be left at the path, not even an empty file.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(WriteDestinationTest, WriteFailure) {
    // /dev/full accepts the open but fails every write for lack of space, which the expected text
    // reports as ERROR_DISK_FULL.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string unable =
        "Unable to write data to destionation file \"/dev/full\": " + FaultText(ERROR_DISK_FULL) +
        "\n";
    struct Case {
        Switches switches;
        std::string error;
    };
    const Case cases[] = {
        {{}, "Error transcoding UTF-8 to UTF-8 ?!?!\n"},
        {{.latin1 = true}, "Error transcoding UTF-8 to Latin-1!\n"},
        {{.part = 5}, "Error transcoding UTF-8 to ISO-8859-5 (Cyrillic)!\n"},
        {{.utf16 = true}, "Error transcoding UTF-8 to UTF-16!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // 3000 bytes span more than one chunk. The mode's error line comes first and the write
        // failure after it, and file stays empty because /dev/full is not a regular file.
        Outcome outcome = Write(std::string(3000, 'x'), c.switches, true, "/dev/full");
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.output, c.error + unable);
    }
}

}  // namespace
