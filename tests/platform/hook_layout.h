// The hook record's layout, checked in every test file that includes it.
#ifndef TESTS_PLATFORM_HOOK_LAYOUT_H
#define TESTS_PLATFORM_HOOK_LAYOUT_H

#include <cstddef>
#include <type_traits>

using HookEntry = uint32_t (*)(struct Hook*, void*, void*);
// Hook starts with a MinNode of two pointers, so h_Entry sits at two pointer widths and each later
// field takes one, five in all with no padding.
static_assert(offsetof(struct Hook, h_MinNode) == 0);
static_assert(offsetof(struct Hook, h_Entry) == 2 * sizeof(void*));
static_assert(offsetof(struct Hook, h_SubEntry) == 3 * sizeof(void*));
static_assert(offsetof(struct Hook, h_Data) == 4 * sizeof(void*));
static_assert(sizeof(struct Hook) == 5 * sizeof(void*));
static_assert(std::is_same_v<decltype(Hook::h_Entry), HookEntry>);
static_assert(std::is_same_v<decltype(Hook::h_SubEntry), HookEntry>);
static_assert(std::is_same_v<decltype(Hook::h_Data), void*>);
static_assert(std::is_same_v<decltype(MinNode::mln_Succ), struct MinNode*>);
// CallHookPkt itself has the entry type, so it can be stored in h_Entry.
static_assert(std::is_same_v<decltype(&CallHookPkt), HookEntry>);

#endif
