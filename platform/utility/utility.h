/* The utility library on this host: calling hooks. */
#ifndef PLATFORM_UTILITY_H
#define PLATFORM_UTILITY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The same record as ovix.h's, under the same guard, so either header may come first. */
#ifndef HOOK_RECORD_DEFINED
#define HOOK_RECORD_DEFINED
struct MinNode {
    struct MinNode* mln_Succ;
    struct MinNode* mln_Pred;
};
struct Hook {
    struct MinNode h_MinNode;
    uint32_t (*h_Entry)(struct Hook* hook, void* object, void* message);
    uint32_t (*h_SubEntry)(struct Hook* hook, void* object, void* message);
    void* h_Data;
};
#endif

/* The hook's entry called with the three values; its result unchanged, or 0 for a
 * null hook or a hook without an entry. */
uint32_t CallHookPkt(struct Hook* hook, void* object, void* message);

#ifdef __cplusplus
}
#endif

#endif
