// The library loader in a process that has not loaded the library yet: a test
// program of its own, which does not link the library, so that nothing can have
// loaded it before these tests. Within the program they run in this order.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/exec/exec.h"
#include "tests/platform/platform_test_support.h"

namespace {

constexpr const char* kLibraryName = "ovix.library";

// Sets an environment variable for its lifetime and puts the old state back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        EXPECT_EQ(setenv(name, value.c_str(), 1), 0);
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The file that holds the code or data at address.
std::string FileHolding(const void* address) {
    Dl_info info = {};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

TEST(SystemLibraryList, IsAnEmptyListBeforeAnyLibraryIsOpened) {
    struct List* list = &SysBase->LibList;
    EXPECT_EQ(list->lh_HeadNode.ln_Succ, &list->lh_TailNode);
    EXPECT_EQ(list->lh_TailNode.ln_Pred, &list->lh_HeadNode);
    EXPECT_EQ(FindName(list, kLibraryName), nullptr);
}

// The directories in OVIX_LIBS come before the libs directory beside the program,
// where the build puts the library.
TEST(OpenLibrary, LoadsTheCopyInTheListedDirectory) {
    // A library already loaded is taken from the system's list, wherever it came from.
    ASSERT_EQ(FindName(&SysBase->LibList, kLibraryName), nullptr)
        << "this process has loaded the library before";
    TempFolder folder;
    std::string copy = folder / kLibraryName;
    std::filesystem::copy_file(OVIX_LIBRARY_FILE, copy);
    // A missing directory and an empty entry come first: both are passed over.
    ScopedVariable variable(LIBRARY_PATH_VARIABLE, "/nonexistent-ovix-libs::" + folder.path());

    struct Library* library = OpenLibrary(kLibraryName, 1);
    ASSERT_NE(library, nullptr);
    // The base is made by the loader; the text it names lies in the loaded file.
    std::string loaded = FileHolding(library->lib_IdString);
    EXPECT_FALSE(loaded.empty());
    std::error_code error;
    EXPECT_TRUE(std::filesystem::equivalent(loaded, copy, error)) << loaded;
    EXPECT_EQ(FindName(&SysBase->LibList, kLibraryName), &library->lib_Node);
    CloseLibrary(library);
}

}  // namespace
