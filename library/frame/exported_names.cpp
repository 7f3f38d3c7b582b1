// The operations under the names programs link against. The library itself defines and
// calls each operation under its hidden symbol (see ovix.h); each exported function only
// passes the call on, so that a program may define a function of the same name for
// itself without changing what the library's operations answer each other.
#include "library/frame/exported_names.h"

#define OVIX_EXPORTED_NAME(slot, result, name, parameters, arguments)    \
    extern "C" OVIX_API result Exported##name parameters __asm__(#name); \
    result Exported##name parameters {                                   \
        return name arguments;                                           \
    }                                                                    \
    extern "C" result OvixExported##name parameters __attribute__((alias(#name)));
OVIX_OPERATIONS(OVIX_EXPORTED_NAME)
