// The ten single-purpose category tests with the categories for which each answers 1,
// written out as masks independently of the library's own definitions.
#ifndef OVIX_TESTS_CHARS_CATEGORY_TESTS_H
#define OVIX_TESTS_CHARS_CATEGORY_TESTS_H

#include <cstdint>

#include "library/frame/ovix.h"

struct CategoryTest {
    const char* name;
    int32_t (*test)(CodePoint);
    uint32_t mask;
};

inline const CategoryTest kCategoryTests[] = {
    {"IsLetter", IsLetter, 0x3E},
    {"IsPunctuation", IsPunctuation, 0x03F80000},
    {"IsDigit", IsDigit, 1u << Nd},
    {"IsConnector", IsConnector, 1u << Pc},
    {"IsSpace", IsSpace, 0x7000},
    {"IsGraphic", IsGraphic, 0x3FF87FFE},
    {"IsNonSpacing", IsNonSpacing, 1u << Mn},
    {"IsLower", IsLower, 1u << Ll},
    {"IsUpper", IsUpper, 1u << Lu},
    {"IsTitle", IsTitle, 1u << Lt},
};

#endif
