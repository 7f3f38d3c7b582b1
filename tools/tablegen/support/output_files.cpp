/*
 * Writes a set of files in two passes. The first pass writes each text to "path.tmp". The second
 * renames every temporary to its path, in the order given. A failure in either pass removes what
 * this run has made, and then Fail ends the run.
 */
#include "tools/tablegen/support/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/tablegen/support/data_lines.h"

namespace {

// The first `count` temporary files, which this run created.
void RemoveTemporaries(const std::vector<OutputFile>& files, std::size_t count) {
    // The results of std::remove are ignored, so a file that is already gone does not stop the
    // cleanup.
    for (std::size_t n = 0; n < count; ++n) std::remove((files[n].path + ".tmp").c_str());
}

}  // namespace

void WriteFiles(const std::vector<OutputFile>& files) {
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string temporary = files[n].path + ".tmp";
        std::FILE* out = std::fopen(temporary.c_str(), "wb");
        if (!out) {
            // The message is taken before cleanup, because std::remove may change errno.
            const std::string reason = std::strerror(errno);
            // File n was never created, so only the first n are removed.
            RemoveTemporaries(files, n);
            Fail("cannot create " + temporary + ": " + reason);
        }
        const std::string& text = files[n].text;
        // The stream is closed even after a short write, and fclose may fail while flushing the
        // buffered data.
        const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (std::fclose(out) != 0 || !written) {
            // This includes file n, which was created before it failed.
            RemoveTemporaries(files, n + 1);
            Fail("cannot write " + temporary);
        }
    }
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string temporary = files[n].path + ".tmp";
        if (std::rename(temporary.c_str(), files[n].path.c_str()) != 0) {
            const std::string reason = std::strerror(errno);
            // The sources renamed so far would stand beside older ones: take them back.
            for (std::size_t done = 0; done < n; ++done) std::remove(files[done].path.c_str());
            // These are the temporaries not yet renamed, starting with the one whose rename just
            // failed.
            for (std::size_t left = n; left < files.size(); ++left) {
                std::remove((files[left].path + ".tmp").c_str());
            }
            Fail("cannot rename " + temporary + " to " + files[n].path + ": " + reason);
        }
    }
}
