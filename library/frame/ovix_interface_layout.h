/* How every interface of ovix.library is laid out: the four entries an interface begins
 * with, then its functions in the order of their list, each entry taking the interface
 * itself as its first argument, `self`. */
#ifndef OVIX_INTERFACE_LAYOUT_H
#define OVIX_INTERFACE_LAYOUT_H

#include "platform/exec/exec.h"

#define OVIX_UNPARENTHESIZED(...) __VA_ARGS__
/* An entry's parameters: the interface, of structure `tag`, before the function's own. */
#define OVIX_SELF_AND(tag, parameters) (struct tag * self, OVIX_UNPARENTHESIZED parameters)

#define OVIX_INTERFACE_BEGINNING(tag)       \
    struct InterfaceData Data;              \
    uint32_t (*Obtain)(struct tag * self);  \
    uint32_t (*Release)(struct tag * self); \
    void (*Expunge)(struct tag * self);     \
    struct Interface* (*Clone)(struct tag * self);

#define OVIX_INTERFACE_ENTRY(tag, result, name, parameters, arguments) \
    result(*name) OVIX_SELF_AND(tag, parameters);

/* The structure of an interface made from a list of functions, as
 * ovix_wellformed_operations.h is one. */
#define OVIX_INTERFACE_STRUCT(tag, list) \
    struct tag {                         \
        OVIX_INTERFACE_BEGINNING(tag)    \
        list(OVIX_INTERFACE_ENTRY, tag)  \
    };

#endif
