// Loading, opening, closing and unloading ovix.library through the platform's loader.
#include <gtest/gtest.h>

#include <cstdlib>

#include "library/frame/ovix_interface.h"
#include "platform/exec/exec.h"

namespace {

// Fetches the "__library" interface, version 1, whose LibExpunge and Close calls drive the
// deferred and immediate unloads below.
struct LibraryManagerInterface* ManagerOf(struct Library* library) {
    return reinterpret_cast<struct LibraryManagerInterface*>(
        GetInterface(library, "__library", 1, nullptr));
}

// Reports whether the library is on the system's list by name, whatever its open count.
bool IsLoaded() {
    return FindName(&SysBase->LibList, OVIX_LIBRARY_NAME) != nullptr;
}

// Each test starts and ends with the library unloaded.
class Lifecycle : public ::testing::Test {
protected:
    // Unloads a library a test left loaded, so the next test begins with a fresh load. An open
    // count above zero fails the test instead, and a non-null expunge result means it really left.
    void TearDown() override {
        if (auto* library =
                reinterpret_cast<struct Library*>(FindName(&SysBase->LibList, OVIX_LIBRARY_NAME))) {
            ASSERT_EQ(library->lib_OpenCnt, 0) << "a test left the library open";
            struct LibraryManagerInterface* manager = ManagerOf(library);
            manager->Release(manager);
            EXPECT_NE(manager->LibExpunge(manager), nullptr);
        }
    }
};

TEST_F(Lifecycle, OpenFillsTheHeaderAndCountsOpeners) {
    // Asks for version 4. The library reports 10, so any request up to 10 is met.
    struct Library* library = OpenLibrary(OVIX_LIBRARY_NAME, 4);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->lib_Version, 10);
    EXPECT_EQ(library->lib_Revision, 17);
    EXPECT_EQ(library->lib_Node.ln_Type, NT_LIBRARY);
    EXPECT_STREQ(library->lib_Node.ln_Name, "ovix.library");
    EXPECT_STREQ(library->lib_IdString,
                 "ovix.library 10.17 (20.04.2018) Amiga PPC/+m68k Code Points Core Library");
    EXPECT_EQ(library->lib_Flags, LIBF_CHANGED | LIBF_SUMUSED);
    EXPECT_EQ(library->lib_OpenCnt, 1);
    // A second open returns the same base and adds to the same count.
    EXPECT_EQ(OpenLibrary(OVIX_LIBRARY_NAME, 10), library);
    EXPECT_EQ(library->lib_OpenCnt, 2);
    CloseLibrary(library);
    CloseLibrary(library);
    EXPECT_EQ(library->lib_OpenCnt, 0);
    EXPECT_TRUE(IsLoaded()) << "an idle library stays loaded until it is expunged";
}

TEST_F(Lifecycle, ExpungeWhileOpenIsDeferredToTheLastClose) {
    struct Library* library = OpenLibrary(OVIX_LIBRARY_NAME, 4);
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(OpenLibrary(OVIX_LIBRARY_NAME, 4), library);
    struct LibraryManagerInterface* manager = ManagerOf(library);
    manager->Release(manager);

    // With two openers, the expunge returns null and only marks the library with LIBF_DELEXP.
    EXPECT_EQ(manager->LibExpunge(manager), nullptr);
    EXPECT_TRUE(library->lib_Flags & LIBF_DELEXP);
    EXPECT_TRUE(IsLoaded());
    // The first close leaves one opener and still returns null.
    EXPECT_EQ(manager->Close(manager), nullptr);
    EXPECT_EQ(library->lib_OpenCnt, 1);
    EXPECT_NE(manager->Close(manager), nullptr) << "the last close completes the unload";
    EXPECT_FALSE(IsLoaded());
}

TEST_F(Lifecycle, OpenClearsADeferredExpunge) {
    struct Library* library = OpenLibrary(OVIX_LIBRARY_NAME, 4);
    ASSERT_NE(library, nullptr);
    struct LibraryManagerInterface* manager = ManagerOf(library);
    manager->Release(manager);
    EXPECT_EQ(manager->LibExpunge(manager), nullptr);
    // Opening again clears the deferred mark, so the two closes that follow leave the library
    // loaded for TearDown to expunge.
    ASSERT_EQ(OpenLibrary(OVIX_LIBRARY_NAME, 4), library);
    EXPECT_FALSE(library->lib_Flags & LIBF_DELEXP);
    EXPECT_EQ(manager->Close(manager), nullptr);
    EXPECT_EQ(manager->Close(manager), nullptr);
    EXPECT_TRUE(IsLoaded());
}

TEST_F(Lifecycle, ExpungeOfAnIdleLibraryUnloadsAtOnce) {
    struct Library* library = OpenLibrary(OVIX_LIBRARY_NAME, 4);
    ASSERT_NE(library, nullptr);
    CloseLibrary(library);
    ASSERT_TRUE(IsLoaded());
    struct LibraryManagerInterface* manager = ManagerOf(library);
    manager->Release(manager);
    // With no openers, the expunge unloads at once and returns non-null.
    EXPECT_NE(manager->LibExpunge(manager), nullptr);
    EXPECT_FALSE(IsLoaded());
}

TEST_F(Lifecycle, ObtainAndReleaseAnswerTheCountBefore) {
    struct Library* library = OpenLibrary(OVIX_LIBRARY_NAME, 4);
    ASSERT_NE(library, nullptr);
    auto* main = reinterpret_cast<struct OvixIFace*>(GetInterface(library, "main", 1, nullptr));
    ASSERT_NE(main, nullptr);
    uint32_t n = main->Data.RefCount;
    // Obtain answers the count before its increment, and Release answers the count before its
    // decrement, which is n + 1.
    EXPECT_EQ(main->Obtain(main), n);
    EXPECT_EQ(main->Data.RefCount, n + 1);
    EXPECT_EQ(main->Release(main), n + 1);
    EXPECT_EQ(main->Data.RefCount, n);
    DropInterface(reinterpret_cast<struct Interface*>(main));
    CloseLibrary(library);
}

TEST_F(Lifecycle, ANewerVersionThanTheLibraryIsRefused) {
    // Eleven is one above the library's version 10.
    EXPECT_EQ(OpenLibrary(OVIX_LIBRARY_NAME, 11), nullptr);
    EXPECT_FALSE(IsLoaded()) << "a library loaded only to be refused is unloaded again";
}

TEST_F(Lifecycle, AMissingLibraryGivesNull) {
    EXPECT_EQ(OpenLibrary("nonexistent.library", 0), nullptr);
    // A name containing a path is refused even though the file exists there.
    EXPECT_EQ(OpenLibrary("../libs/ovix.library", 0), nullptr) << "names, not paths";
    ASSERT_EQ(setenv(LIBRARY_PATH_VARIABLE, "/nonexistent", 1), 0);
    // The variable points nowhere, yet the library is still found.
    EXPECT_NE(OpenLibrary(OVIX_LIBRARY_NAME, 4), nullptr)
        << "the libs directory beside the program is searched after the variable";
    // The base was not kept from the open, so it is looked up by name on the system list to close
    // it.
    CloseLibrary(reinterpret_cast<struct Library*>(FindName(&SysBase->LibList, OVIX_LIBRARY_NAME)));
    unsetenv(LIBRARY_PATH_VARIABLE);
}

}  // namespace
