// The interfaces the library offers beside the main one, in the order it offers them after
// "main", each made from a list of functions that have no slot:
//
//   OVIX_INTERFACE(template, structure tag, NAME and VERSION prefix, list)
//
// `template` is the InterfaceTemplate the library builds the interface from; the prefix
// names the header's PREFIX_NAME and PREFIX_VERSION. From this list come the templates
// (function_table.cpp), the library's offer of them (library_object.cpp) and the exported
// names of their functions (exported_names.cpp).
#ifndef OVIX_LIBRARY_INTERFACES_H
#define OVIX_LIBRARY_INTERFACES_H

#include "library/frame/ovix_wellformed_interface.h"

#define OVIX_LIBRARY_INTERFACES(OVIX_INTERFACE)                                             \
    OVIX_INTERFACE(ovixWellFormedInterface, OvixWellFormedIFace, OVIX_WELLFORMED_INTERFACE, \
                   OVIX_WELLFORMED_OPERATIONS)

#endif
