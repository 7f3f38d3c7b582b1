// Runs a built program the way a shell would and captures what it printed.
#ifndef TESTS_RUN_PROGRAM_H
#define TESTS_RUN_PROGRAM_H

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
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

// How a program starts, beyond its arguments and environment.
// What execve needs to start a program, made before fork: a test may have threads (a
// FIFO's writer, a program's own), and a forked child that allocates can wait forever on
// a lock that one of them held at the fork.
struct StartVectors {
    std::vector<std::string> strings;  // owns what the pointers point at
    std::vector<char*> arguments;      // the program, its arguments, a null
    std::vector<char*> environment;    // the test's environment with the changes, a null
};

// An empty value removes the variable.
StartVectors MakeStartVectors(const std::string& program, const std::vector<std::string>& arguments,
                              const std::vector<std::pair<std::string, std::string>>& environment);

struct StartConditions {
    // A Ctrl-C that arrived before the program could look at it: the child starts with
    // the interrupt pending, held back until the program takes it.
    bool breakPending = false;
    // File permissions apply to the program even when the tests run as root: the child
    // gives up the capabilities that override them.
    bool permissionsApply = false;
    // The most bytes a file the program writes may hold (as `ulimit -f` sets it); 0 for no
    // limit of the test's own.
    uint64_t fileSizeLimit = 0;
};

// Exit code of a child that could not set up its start conditions.
constexpr int kStartConditionsUnavailable = 126;

ProgramRun RunProgramUnder(const StartConditions& conditions, const std::string& program,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment = {},
                           unsigned deadlineSeconds = kRunDeadlineSeconds);

// A run whose standard streams are kept apart.
struct SeparateStreamsRun {
    std::string output;  // standard output
    std::string errors;  // standard error
    int exitCode = -1;   // -1 when the program did not end by itself
    int signal = 0;      // the signal that ended it, 0 for none
};

// Feeds `input` to the program's standard input (then its end) and captures standard
// output and standard error apart. After `outputLimit` bytes of output the reading end
// is closed, as a reader that wants no more does it.
SeparateStreamsRun RunProgramWithStreams(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& input = std::string(),
                                         size_t outputLimit = std::string::npos,
                                         unsigned deadlineSeconds = kRunDeadlineSeconds);

// What the program prints for a sole "--version": its version line, or a text that says
// what went wrong (another exit code, anything on standard error).
std::string VersionLine(const std::string& program);

// Makes a FIFO at `path` and writes the bytes into it from a thread, as soon as a reader
// has opened it (within the run deadline); join the thread after the run.
std::thread FeedFIFO(const std::string& path, const std::string& bytes);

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
    // Makes a directory in it and answers its path: for a program's temporary files, to
    // see that none is left behind.
    std::string Subdirectory(const std::string& name) const;
    // The text with every "directory/" taken out, so that files in it read by name.
    std::string Unrooted(std::string text) const;

private:
    std::string path_;
};

// A variable set in this process's environment, which the programs it runs inherit,
// for as long as it lives; removed again at its end.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
};

// The bytes of a file as the program left them; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

#endif
