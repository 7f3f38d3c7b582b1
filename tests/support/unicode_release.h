// The Unicode release of the library's tables, for tests that state what one release
// says: a chart's number, a category or case mapping that a later release changed, the
// size of a table. The build writes the release into ovix_unicode.h, from the Blocks.txt
// it generates the tables from; such a test runs in a build of that release and is
// skipped, saying why, in any other. Everything else runs in every build.
#ifndef OVIX_TESTS_SUPPORT_UNICODE_RELEASE_H
#define OVIX_TESTS_SUPPORT_UNICODE_RELEASE_H

#include <gtest/gtest.h>

#include <string_view>

#include "library/frame/ovix.h"

// Skips the rest of the test unless the tables hold `release` ("10.0.0").
#define ONLY_FOR_UNICODE(release)                                                           \
    if (std::string_view(OVIX_UNICODE_VERSION) != (release))                                \
    GTEST_SKIP() << "states facts of Unicode " << (release) << "; the tables hold Unicode " \
                 << OVIX_UNICODE_VERSION

#endif
