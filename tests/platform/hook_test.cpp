// CallHookPkt, and the hook record: utility.h first here, ovix.h first in
// hook_layout_test.cpp; both must give the same layout.
#include <gtest/gtest.h>

// The order of these two is the point of the file.
// clang-format off
#include "platform/utility/utility.h"
#include "library/frame/ovix.h"
// clang-format on
#include "tests/platform/hook_layout.h"

namespace {

struct Received {
    struct Hook* hook = nullptr;
    void* object = nullptr;
    void* message = nullptr;
};

uint32_t Record(struct Hook* hook, void* object, void* message) {
    auto* received = static_cast<Received*>(hook->h_Data);
    received->hook = hook;
    received->object = object;
    received->message = message;
    return 0xDEADBEEFu;
}

TEST(CallHookPkt, PassesItsThreeValuesAndReturnsTheResult) {
    Received received;
    struct Hook hook = {};
    hook.h_Entry = Record;
    hook.h_Data = &received;
    int object = 0;
    char message = 0;
    EXPECT_EQ(CallHookPkt(&hook, &object, &message), 0xDEADBEEFu);
    EXPECT_EQ(received.hook, &hook);
    EXPECT_EQ(received.object, &object);
    EXPECT_EQ(received.message, &message);
}

TEST(CallHookPkt, NoHookOrNoEntryGivesZero) {
    EXPECT_EQ(CallHookPkt(nullptr, nullptr, nullptr), 0u);
    struct Hook empty = {};
    EXPECT_EQ(CallHookPkt(&empty, nullptr, nullptr), 0u);
}

}  // namespace
