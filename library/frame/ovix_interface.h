/* The main interface of ovix.library ("main", version 1): what a program that opens
 * the library at run time calls, each entry taking the interface as its first
 * argument. Slot s is the (s + 1)-th function after Clone. */
#ifndef OVIX_INTERFACE_H
#define OVIX_INTERFACE_H

#include "library/frame/ovix.h"
#include "platform/exec/exec.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OVIX_MAIN_INTERFACE_NAME "main"
#define OVIX_MAIN_INTERFACE_VERSION 1

struct OvixIFace;

#define OVIX_WITH_SELF(...) (struct OvixIFace * self, __VA_ARGS__)

struct OvixIFace {
    struct InterfaceData Data;
    uint32_t (*Obtain)(struct OvixIFace* self);
    uint32_t (*Release)(struct OvixIFace* self);
    void (*Expunge)(struct OvixIFace* self);
    struct Interface* (*Clone)(struct OvixIFace* self);
#define OVIX_INTERFACE_ENTRY(slot, result, name, parameters, arguments) \
    result(*name) OVIX_WITH_SELF parameters;
    OVIX_OPERATIONS(OVIX_INTERFACE_ENTRY)
#undef OVIX_INTERFACE_ENTRY
};

#ifdef __cplusplus
}
#endif

#endif
