/* The main interface of ovix.library ("main", version 1): what a program that opens
 * the library at run time calls, each entry taking the interface as its first
 * argument. Slot s is the (s + 1)-th function after Clone. */
#ifndef OVIX_INTERFACE_H
#define OVIX_INTERFACE_H

#include "library/frame/ovix.h"
#include "library/frame/ovix_interface_layout.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OVIX_MAIN_INTERFACE_NAME "main"
#define OVIX_MAIN_INTERFACE_VERSION 1

struct OvixIFace {
    OVIX_INTERFACE_BEGINNING(OvixIFace)
#define OVIX_MAIN_INTERFACE_ENTRY(slot, result, name, parameters, arguments) \
    OVIX_INTERFACE_ENTRY(OvixIFace, result, name, parameters, arguments)
    OVIX_OPERATIONS(OVIX_MAIN_INTERFACE_ENTRY)
#undef OVIX_MAIN_INTERFACE_ENTRY
};

#ifdef __cplusplus
}
#endif

#endif
