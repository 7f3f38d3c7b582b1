#ifndef PIPELINE_DECODE_ENCODING_NAMES_H
#define PIPELINE_DECODE_ENCODING_NAMES_H

#include "library/frame/ovix.h"

// The display name of an EncodingId; "unknown" for values beyond the last.
const char* EncodingName(EncodingId encoding);

#endif
