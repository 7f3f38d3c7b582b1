/* The "wellformed" interface of ovix.library (version 1): the strict check and repair of
 * UTF-8 for a program that opens the library at run time. These functions are not among
 * the 64 operations and have no slot or register call: a program calls them through
 * this interface alone, each entry taking the interface as its first argument. */
#ifndef OVIX_WELLFORMED_INTERFACE_H
#define OVIX_WELLFORMED_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#include "library/frame/ovix.h"
#include "library/frame/ovix_interface_layout.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OVIX_WELLFORMED_INTERFACE_NAME "wellformed"
#define OVIX_WELLFORMED_INTERFACE_VERSION 1

OVIX_INTERFACE_STRUCT(OvixWellFormedIFace, OVIX_WELLFORMED_OPERATIONS)

#ifdef __cplusplus
}
#endif

#endif
