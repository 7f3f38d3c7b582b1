/*
 * Holds the expected counts of the one pinned release and two checks that stop the run through
 * Fail. One check compares a count to the pinned release, the other to the largest number a
 * table's layout can hold.
 */
#include "tools/tablegen/chars/release_counts.h"

#include "tools/tablegen/support/data_lines.h"

namespace {

// The fields are, in order: version, blocks, gaps, words, pages and chart pages.
constexpr ReleaseCounts unicode10 = {"10.0.0", 280, 47, 198, 136, 171};

}  // namespace

const ReleaseCounts* PinnedCounts(std::string_view version) {
    // The version string must match exactly; any other release gets null, which the pinned checks
    // skip.
    return version == unicode10.version ? &unicode10 : nullptr;
}

void RequirePinnedCount(const std::string& path, const char* file, std::size_t found,
                        const std::string& what, const ReleaseCounts* pinned,
                        std::size_t ReleaseCounts::*pinnedCount) {
    // The member pointer picks which of the release's counts to compare against.
    if (pinned == nullptr || found == pinned->*pinnedCount) return;
    const std::string version(pinned->version);
    Fail(path + ": " + std::to_string(found) + " " + what + " where Unicode " + version + " has " +
         std::to_string(pinned->*pinnedCount) + "; is this the " + file + " of " + version + "?");
}

void RequireNumberable(const std::string& path, std::size_t found, std::size_t most,
                       const std::string& what, const std::string& number) {
    if (found <= most) return;
    Fail(path + ": " + std::to_string(found) + " " + what + ", too many for " + number);
}
