// The counts a release's tables must come out at: what Unicode 10.0.0, the release kept
// in the tree, gives exactly, and what the layout can number for any release.
#ifndef TABLEGEN_RELEASE_COUNTS_H
#define TABLEGEN_RELEASE_COUNTS_H

#include <cstddef>
#include <string>
#include <string_view>

// What Unicode 10.0.0 gives: any other count means the files are not what they claim
// to be.
struct ReleaseCounts {
    std::string_view version;
    std::size_t blocks;
    std::size_t gaps;
    std::size_t words;
    std::size_t pages;
    std::size_t chartPages;
};

// The counts the data must give, or null when its release is not pinned.
const ReleaseCounts* PinnedCounts(std::string_view version);

// Fails the run unless a pinned release gives `found` of `what` (read from `path`, the
// release's `file`) as its count `pinnedCount`.
void RequirePinnedCount(const std::string& path, const char* file, std::size_t found,
                        const std::string& what, const ReleaseCounts* pinned,
                        std::size_t ReleaseCounts::*pinnedCount);

// Fails the run when `found` of `what` are more than a `number` can tell apart.
void RequireNumberable(const std::string& path, std::size_t found, std::size_t most,
                       const std::string& what, const std::string& number);

#endif
