/* The utility library on this host: calling hooks. */
#ifndef PLATFORM_UTILITY_H
#define PLATFORM_UTILITY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The same record as ovix.h's, under the same guard and with the same names (struct
 * Hook, also spelt struct OvixHook; only the latter under OVIX_NO_SHORT_NAMES), so
 * either header may come first. */
#if !defined(OVIX_NO_SHORT_NAMES)
#define OvixMinNode MinNode
#define OvixHook Hook
#endif
#ifndef HOOK_RECORD_DEFINED
#define HOOK_RECORD_DEFINED
struct OvixMinNode {
    struct OvixMinNode* mln_Succ;
    struct OvixMinNode* mln_Pred;
};
struct OvixHook {
    struct OvixMinNode h_MinNode;
    uint32_t (*h_Entry)(struct OvixHook* hook, void* object, void* message);
    uint32_t (*h_SubEntry)(struct OvixHook* hook, void* object, void* message);
    void* h_Data;
};
#endif

/* The hook's entry called with the three values; its result unchanged, or 0 for a
 * null hook or a hook without an entry. */
uint32_t CallHookPkt(struct OvixHook* hook, void* object, void* message);

#ifdef __cplusplus
}
#endif

#endif
