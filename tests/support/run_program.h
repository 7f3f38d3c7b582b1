// Runs a built program the way a shell would and captures what it printed.
#ifndef TESTS_RUN_PROGRAM_H
#define TESTS_RUN_PROGRAM_H

#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
    std::string output;  // standard output and standard error, in order
    int exitCode = -1;   // -1 when the program did not end by itself
};

// Far longer than any run takes, so that a program that hangs fails its test instead of
// holding up the whole suite.
constexpr unsigned kRunDeadlineSeconds = 60;

// environment: variables to set (an empty value removes the variable). A run still going
// after deadlineSeconds is ended by SIGALRM and has no exit code.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      unsigned deadlineSeconds = kRunDeadlineSeconds);

// A fresh directory under the system's temporary directory, removed by the destructor.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file of exactly these bytes and answers its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

#endif
