// Everything a piece of code in the test's own process writes to file descriptor 1.
#ifndef TESTS_SUPPORT_CAPTURE_OUTPUT_H
#define TESTS_SUPPORT_CAPTURE_OUTPUT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

inline std::string CaptureOutput(const std::function<void()>& call) {
    // Flushes first so that text already buffered for stdout is not written into the capture file.
    std::fflush(stdout);
    FILE* capture = std::tmpfile();
    if (capture == nullptr) {
        ADD_FAILURE() << "no temporary file for the output";
        call();
        return {};
    }
    // Keeps a copy of the original descriptor 1 so it can be put back after the call.
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(capture), STDOUT_FILENO);
    call();
    // Only bytes that reach descriptor 1 during the call are captured; text the call leaves in
    // stdout's buffer is written later, to the restored output.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string output;
    // Rewinds because the call's writes left the file's shared offset at the end.
    std::rewind(capture);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, capture)) > 0) output.append(chunk, got);
    std::fclose(capture);
    return output;
}

#endif
