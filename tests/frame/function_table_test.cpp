// The function table: every slot reached through the main interface and through the
// pointer vectors is the operation of that name, in the fixed slot order.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "library/frame/ovix_interface.h"
#include "platform/exec/exec.h"

namespace {

// The slot order is the library's external interface, written out here on its own so
// that a slip in the list the library is built from shows.
const char* const slotNames[64] = {
    "CharConvertCase",
    "CharToLower",
    "CharToUpper",
    "CharToTitle",
    "IsLetter",
    "IsPunctuation",
    "IsDigit",
    "IsConnector",
    "IsSpace",
    "IsGraphic",
    "IsNonSpacing",
    "IsLower",
    "IsUpper",
    "IsTitle",
    "IsOfCategory",
    "Latin1ToUTF8",
    "UTF8ToLatin1",
    "UTF16ToUTF8",
    "UTF32ToUTF8",
    "UTF8ToUTF16",
    "UTF8ToUTF32",
    "UTF8GetUTF16Char",
    "SurrogatePairToCodePoint",
    "UTF8GetCodePoint",
    "UTF8LengthOfUTF16Unit",
    "UTF8LengthOfCodePoint",
    "UTF8StrLen",
    "UTF16StrLen",
    "UTF32StrLen",
    "UTF8IsCharStart",
    "UTF8SkipTrailBytes",
    "UTF8StrCpy",
    "UTF8StrNCpy",
    "UTF8StrCat",
    "UTF8StrNCat",
    "UTF8StrCmp",
    "UTF8StrNCmp",
    "UTF8StrICmp",
    "UTF8StrNICmp",
    "UTF8ConvertCase",
    "UTF8ToLower",
    "UTF8ToUpper",
    "UTF8ToTitle",
    "UTF8NextChar",
    "UTF8PrevChar",
    "UTF8MoveChars",
    "UTF8EraseChar",
    "UTF8StrTok",
    "UTF8MatchPattern",
    "DetectEncoding",
    "SwapByteOrder",
    "BOMLength",
    "UTF8Columns",
    "UTF8CountChars",
    "UTF8CharOffset",
    "UTF8StrStr",
    "UTF8Splice",
    "GetCodeChart",
    "UTF8CopyChars",
    "UTF8DecodeChar",
    "UTF8DecodeCharLoose",
    "UTF8CountBetween",
    "BufferInsert",
    "BufferInsertRecord",
};

// Returns the libs directory beside the running program, joined with the library name. If readlink
// fails, the program string is empty, rfind gives npos, substr yields "", and the result is just
// "/libs/" plus the name.
std::string LibraryPath() {
    char path[PATH_MAX];
    // readlink does not add a terminator, so the returned length bounds the string. The one byte
    // held back keeps a full-length result within the array.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program(path, length > 0 ? static_cast<size_t>(length) : 0);
    return program.substr(0, program.rfind('/')) + "/libs/" OVIX_LIBRARY_NAME;
}

// Opens the library in two ways: through the platform loader and its main interface, and as a
// plain shared object through dlopen. This lets each table slot be matched against the symbol
// exported under its name.
class FunctionTable : public ::testing::Test {
protected:
    void SetUp() override {
        library = OpenLibrary(OVIX_LIBRARY_NAME, 1);
        ASSERT_NE(library, nullptr);
        main = reinterpret_cast<struct OvixIFace*>(
            GetInterface(library, OVIX_MAIN_INTERFACE_NAME, OVIX_MAIN_INTERFACE_VERSION, nullptr));
        ASSERT_NE(main, nullptr);
        // RTLD_NOW resolves every symbol at load, so a broken export fails here rather than at a
        // later dlsym.
        handle = dlopen(LibraryPath().c_str(), RTLD_NOW);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    // Undoes SetUp in reverse order. The dlclose is guarded because a failed assertion in SetUp
    // can leave the handle null.
    void TearDown() override {
        if (handle != nullptr) dlclose(handle);
        DropInterface(reinterpret_cast<struct Interface*>(main));
        CloseLibrary(library);
    }
    void* MainEntry(int slot) const {
        // Treats the interface as an array of pointers starting at Obtain. The first four entries
        // are Obtain, Release, Expunge and Clone, so slot 0 is index 4 and slot 63 is index 67.
        return reinterpret_cast<void* const*>(&main->Obtain)[4 + slot];
    }

    struct Library* library = nullptr;
    struct OvixIFace* main = nullptr;
    void* handle = nullptr;
};

TEST_F(FunctionTable, PointerVectorsHoldTheOperationsInSlotOrder) {
    for (int slot = 0; slot < 64; ++slot) {
        SCOPED_TRACE(slotNames[slot]);
        void* byName = dlsym(handle, slotNames[slot]);
        ASSERT_NE(byName, nullptr) << "exported by name";
        // Slot s is vector s + 5, after the four lifecycle vectors checked below. So
        // CharConvertCase is vector 5 and BufferInsertRecord is vector 68.
        EXPECT_EQ(LibraryVector(library, static_cast<unsigned>(slot) + 5), byName);
        EXPECT_NE(MainEntry(slot), nullptr);
    }
}

TEST_F(FunctionTable, InterfaceEntriesLieAfterTheStandardFour) {
    EXPECT_NE(main->Obtain, nullptr);
    EXPECT_NE(main->Release, nullptr);
    EXPECT_EQ(main->Expunge, nullptr);
    EXPECT_EQ(main->Clone, nullptr);
    // Slot s is the (s + 1)-th function after Clone, whatever the record's declarations say.
    const size_t firstSlot = sizeof(struct InterfaceData) + 4 * sizeof(void*);
    EXPECT_EQ(offsetof(struct OvixIFace, CharConvertCase), firstSlot);
    EXPECT_EQ(offsetof(struct OvixIFace, UTF8GetCodePoint), firstSlot + 23 * sizeof(void*));
    EXPECT_EQ(offsetof(struct OvixIFace, BufferInsertRecord), firstSlot + 63 * sizeof(void*));
    // The size check shows nothing follows the last slot.
    EXPECT_EQ(sizeof(struct OvixIFace), firstSlot + 64 * sizeof(void*));
}

// Each entry hands its arguments on unchanged and drops the interface; slot 24 takes
// only the low 16 bits of its argument.
TEST_F(FunctionTable, InterfaceEntriesCallTheOperations) {
    const char text[] = "a\xC3\xA9\xE2\x82\xAC";
    const char* next = nullptr;
    // Decoding starts at the é (text + 1) with the limit at text + 5. It stops after the two bytes
    // C3 A9, so next is text + 3.
    EXPECT_EQ(main->UTF8GetCodePoint(main, text + 1, text + 5, &next), 0xE9);
    EXPECT_EQ(next, text + 3);
    EXPECT_EQ(main->UTF8StrLen(main, text), 3);
    EXPECT_EQ(main->CharConvertCase(main, 0x61, CASE_UPPER), 0x41);
    // Only the low 16 bits count: 0x1D800 is taken as 0xD800 and gives 4, and 0x10041 is taken as
    // 0x41 and gives 1.
    EXPECT_EQ(main->UTF8LengthOfUTF16Unit(main, 0x1D800), 4u);
    EXPECT_EQ(main->UTF8LengthOfUTF16Unit(main, 0x10041), 1u);
    char name[8];
    EXPECT_EQ(main->GetCodeChart(main, 0x41, nullptr, nullptr, name, sizeof name), 0);
    // The seven expected characters plus the terminator fill all eight bytes of name.
    EXPECT_STREQ(name, "Basic L");
}

TEST_F(FunctionTable, TheFirstFourVectorsAreTheLifecycle) {
    using OpenVector = struct Library* (*)(struct Library*, uint32_t);
    using CloseVector = BPTR (*)(struct Library*);
    auto open = reinterpret_cast<OpenVector>(LibraryVector(library, 1));
    auto close = reinterpret_cast<CloseVector>(LibraryVector(library, 2));
    uint16_t before = library->lib_OpenCnt;
    // The open vector returns the same base and raises the open count by one. The close vector
    // then lowers it again and returns null.
    EXPECT_EQ(open(library, 0), library);
    EXPECT_EQ(library->lib_OpenCnt, before + 1);
    EXPECT_EQ(close(library), nullptr);
    EXPECT_EQ(library->lib_OpenCnt, before);
    EXPECT_NE(LibraryVector(library, 3), nullptr);
    // The fourth vector is null.
    EXPECT_EQ(LibraryVector(library, 4), nullptr) << "the reserved vector";
}

TEST(LibraryFile, StartedAsAProgramItReturns20) {
#ifdef OVIX_LIBRARY_LACKS_SANITIZER_RUNTIME
    GTEST_SKIP() << "a library built with clang's sanitizers cannot start without a program";
#endif
    // Runs the library file itself as a program, with the path quoted against spaces. WIFEXITED
    // rules out a death by signal before the exit code is read.
    int status = std::system(("'" + LibraryPath() + "' >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 20);
}

TEST(LibraryFile, CarriesItsVersionString) {
    void* handle = dlopen(LibraryPath().c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr);
    // Looks up the string by its exported symbol name in the file opened directly.
    auto* version = static_cast<const char*>(dlsym(handle, "ovixVersionString"));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version,
                 "$VER: ovix.library 10.17 (20.04.2018) Amiga PPC/+m68k Code Points Core Library");
    dlclose(handle);
}

}  // namespace
