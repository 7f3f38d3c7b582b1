// The standard's two-letter names of the general categories, in the order of their
// numbers: what the table generator reads in UnicodeData.txt, and what a check of the
// tables against another implementation compares by.
#ifndef OVIX_CHARS_CATEGORY_NAMES_H
#define OVIX_CHARS_CATEGORY_NAMES_H

#include <array>
#include <string_view>

#include "library/frame/ovix.h"

inline constexpr std::array<std::string_view, 30> categoryNames = {
    "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd", "Nl", "No", "Zs", "Zl", "Zp",
    "Cc", "Cf", "Co", "Cs", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So"};
static_assert(categoryNames[OVIX_CAT_Lt] == "Lt" && categoryNames[OVIX_CAT_Cs] == "Cs" &&
              categoryNames[OVIX_CAT_Pc] == "Pc" && categoryNames[OVIX_CAT_So] == "So");

#endif
