/*
 * Maps an encoding number to its display name through a table indexed by that number; numbers past
 * the table's end get its first entry, "unknown".
 */
#include "tools/pipeline/decode/encoding_names.h"

namespace {

const char* const kEncodingNames[] = {
    "unknown",
    "UTF-8",
    "UTF-16 LE (Intel/AMD)",
    "UTF-16 BE (Motorola)",
    "UTF-32 LE (Intel/AMD)",
    "UTF-32 BE (Motorola)",
    "UTF-8 by guessing",
    "LATIN-1 by guessing",
    "ASCII by guessing",
};

}  // namespace

const char* EncodingName(EncodingId encoding) {
    return encoding < sizeof kEncodingNames / sizeof kEncodingNames[0] ? kEncodingNames[encoding]
                                                                       : kEncodingNames[0];
}
