// The 64 operations in slot order, as the main interface and as the pointer vectors.
#ifndef OVIX_FUNCTION_TABLE_H
#define OVIX_FUNCTION_TABLE_H

#include <cstddef>

#include "platform/exec/exec.h"

extern const struct InterfaceTemplate ovixMainInterface;
// The strict check and repair of UTF-8, outside the slots.
extern const struct InterfaceTemplate ovixWellFormedInterface;
extern void* const ovixVectors[];
extern const size_t ovixVectorCount;

#endif
