// The version a program can ask the library for at run time, by name, outside the
// interface: the numbers of the library's own build, the Unicode data of its tables,
// and the id string that the version tag in the file carries.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "library/frame/ovix.h"

namespace {

std::string LibraryPath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program(path, length > 0 ? static_cast<size_t>(length) : 0);
    return program.substr(0, program.rfind('/')) + "/libs/" OVIX_LIBRARY_NAME;
}

TEST(Version, NamesTheLibrarysBuildAndItsUnicodeData) {
    const OvixVersionInfo* info = OvixVersion();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->version, uint32_t{OVIX_VERSION});
    EXPECT_EQ(info->revision, uint32_t{OVIX_REVISION});
    EXPECT_EQ(info->version, 10u);
    EXPECT_EQ(info->revision, 17u);
    ASSERT_NE(info->unicode, nullptr);
    EXPECT_STREQ(info->unicode, OVIX_UNICODE_VERSION);
    ASSERT_NE(info->idString, nullptr);
    EXPECT_STREQ(info->idString,
                 "ovix.library 10.17 (20.04.2018) Amiga PPC/+m68k Code Points Core Library");
    // One record for the library's life, not one per call.
    EXPECT_EQ(OvixVersion(), info);
}

// A build not pointed at another release makes its tables of the 10.0.0 files kept in
// the tree.
TEST(Version, UnicodeDataOfTheDefaultBuild) {
#if defined(OVIX_TABLES_FROM_THE_TREE)
    EXPECT_STREQ(OvixVersion()->unicode, "10.0.0");
    EXPECT_STREQ(OVIX_UNICODE_VERSION, "10.0.0");
    EXPECT_EQ(OVIX_CODE_CHART_COUNT, 327);
#else
    GTEST_SKIP() << "the build's tables come from Unicode " << OVIX_UNICODE_VERSION
                 << " (OVIX_UCD_DIR)";
#endif
}

TEST(Version, IdStringIsTheVersionTagsText) {
    const std::string tagged = ovixVersionString;
    ASSERT_EQ(tagged.rfind("$VER: ", 0), 0u) << tagged;
    EXPECT_EQ(tagged.substr(6), OvixVersion()->idString);
}

// A program that opens the library by name finds the query in the same file, under its
// C name, and it answers for the copy that program has loaded.
TEST(Version, ExportedByNameFromTheLibraryFile) {
    void* handle = dlopen(LibraryPath().c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    using Query = const OvixVersionInfo* (*)(void);
    auto query = reinterpret_cast<Query>(dlsym(handle, "OvixVersion"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query(), OvixVersion());
    EXPECT_STREQ(query()->unicode, OVIX_UNICODE_VERSION);
    dlclose(handle);
}

}  // namespace
