// The 64 operations in slot order, as the main interface and as the pointer vectors, and
// the interfaces made from the other lists of functions.
#ifndef OVIX_FUNCTION_TABLE_H
#define OVIX_FUNCTION_TABLE_H

#include <cstddef>

#include "library/frame/library_interfaces.h"
#include "platform/exec/exec.h"

extern const struct InterfaceTemplate ovixMainInterface;
#define OVIX_DECLARE_TEMPLATE(variable, tag, prefix, list) \
    extern const struct InterfaceTemplate variable;
OVIX_LIBRARY_INTERFACES(OVIX_DECLARE_TEMPLATE)
#undef OVIX_DECLARE_TEMPLATE
extern void* const ovixVectors[];
extern const size_t ovixVectorCount;

#endif
