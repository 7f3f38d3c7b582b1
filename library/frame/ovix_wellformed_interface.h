/* The "wellformed" interface of ovix.library (version 1): the strict check and repair of
 * UTF-8 for a program that opens the library at run time. These functions are not among
 * the 64 operations and have no slot or register call: a program calls them through
 * this interface alone, each entry taking the interface as its first argument. */
#ifndef OVIX_WELLFORMED_INTERFACE_H
#define OVIX_WELLFORMED_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#include "library/frame/ovix.h"
#include "platform/exec/exec.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OVIX_WELLFORMED_INTERFACE_NAME "wellformed"
#define OVIX_WELLFORMED_INTERFACE_VERSION 1

struct OvixWellFormedIFace {
    struct InterfaceData Data;
    uint32_t (*Obtain)(struct OvixWellFormedIFace* self);
    uint32_t (*Release)(struct OvixWellFormedIFace* self);
    void (*Expunge)(struct OvixWellFormedIFace* self);
    struct Interface* (*Clone)(struct OvixWellFormedIFace* self);
    void (*UTF8ScanBegin)(struct OvixWellFormedIFace* self, struct UTF8Scan* scan);
    void (*UTF8ScanCheck)(struct OvixWellFormedIFace* self, struct UTF8Scan* scan,
                          const char* bytes, size_t length);
    size_t (*UTF8ScanRepair)(struct OvixWellFormedIFace* self, struct UTF8Scan* scan,
                             const char* bytes, size_t length, char* dest);
    size_t (*UTF8ScanEnd)(struct OvixWellFormedIFace* self, struct UTF8Scan* scan, char* dest);
    uint64_t (*UTF8CountIllFormed)(struct OvixWellFormedIFace* self, const char* text,
                                   size_t length, uint64_t* first);
    size_t (*UTF8Repair)(struct OvixWellFormedIFace* self, const char* text, size_t length,
                         char* dest, struct UTF8Scan* scan);
};

#ifdef __cplusplus
}
#endif

#endif
