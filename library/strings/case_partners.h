// Every code point that a case mapping takes to the same value as a given one: the
// places a search without case must stop at, found from the property table's case
// distances rather than by trying every code point.
#ifndef OVIX_STRINGS_CASE_PARTNERS_H
#define OVIX_STRINGS_CASE_PARTNERS_H

#include <cstddef>

#include "library/frame/ovix.h"

namespace ovix::strings {

enum class Fold { kUpper, kLower };

// The code points x with Fold(x) == Fold(c), c among them, into `out` (room for `room`);
// answers how many there are, which may exceed `room`. c lies in the code space.
size_t CasePartners(CodePoint c, Fold fold, CodePoint* out, size_t room);

// CharToUpper or CharToLower of a code point in the code space.
CodePoint Folded(CodePoint c, Fold fold);

}  // namespace ovix::strings

#endif
