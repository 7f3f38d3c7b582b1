// The functions of every interface under the names programs link against. The library
// itself defines and calls each function under its hidden symbol (see ovix.h); each
// exported function only passes the call on, so that a program may define a function of
// the same name for itself without changing what the library's functions answer each
// other or its interfaces' entries answer.
#include "library/frame/exported_names.h"

#include "library/frame/library_interfaces.h"

#define OVIX_EXPORTED_FORWARDER(tag, result, name, parameters, arguments) \
    extern "C" OVIX_API result Exported##name parameters __asm__(#name);  \
    result Exported##name parameters {                                    \
        return name arguments;                                            \
    }
// The operations' exported names are also the pointer vectors' entries.
#define OVIX_EXPORTED_NAME(slot, result, name, parameters, arguments)       \
    OVIX_EXPORTED_FORWARDER(OvixIFace, result, name, parameters, arguments) \
    extern "C" result OvixExported##name parameters __attribute__((alias(#name)));
OVIX_OPERATIONS(OVIX_EXPORTED_NAME)

#define OVIX_EXPORTED_INTERFACE(variable, tag, prefix, list) list(OVIX_EXPORTED_FORWARDER, tag)
OVIX_LIBRARY_INTERFACES(OVIX_EXPORTED_INTERFACE)
