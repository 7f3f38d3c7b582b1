// ovix.h before utility.h: the record comes from ovix.h and must match hook_layout.h.
#include <gtest/gtest.h>

// The order of these two is the point of the file.
// clang-format off
#include "library/frame/ovix.h"
#include "platform/utility/utility.h"
// clang-format on
#include "tests/platform/hook_layout.h"

namespace {

uint32_t Twice(struct Hook*, void* object, void*) {
    return 2u * static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
}

TEST(HookRecord, OvixRecordWorksWithCallHookPkt) {
    struct Hook hook = {};
    hook.h_Entry = Twice;
    EXPECT_EQ(CallHookPkt(&hook, reinterpret_cast<void*>(21), nullptr), 42u);
}

}  // namespace
