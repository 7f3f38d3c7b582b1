// The exported names of the operations as the library reaches them itself: hidden
// aliases of the forwarding functions in exported_names.cpp. The pointer vectors hold
// these, so that a vector's entry is the address a program finds under the operation's
// name, yet is bound inside the library like every call between its operations.
#ifndef OVIX_EXPORTED_NAMES_H
#define OVIX_EXPORTED_NAMES_H

#include "library/frame/ovix.h"

#define OVIX_DECLARE_EXPORTED_ALIAS(slot, result, name, parameters, arguments) \
    extern "C" __attribute__((visibility("hidden"))) result OvixExported##name parameters;
OVIX_OPERATIONS(OVIX_DECLARE_EXPORTED_ALIAS)
#undef OVIX_DECLARE_EXPORTED_ALIAS

#endif
