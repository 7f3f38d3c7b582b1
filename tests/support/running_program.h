// A program run in the background, which a test can signal and whose files it can change
// while it runs.
#ifndef TESTS_SUPPORT_RUNNING_PROGRAM_H
#define TESTS_SUPPORT_RUNNING_PROGRAM_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"

// A run of the program that the test can signal and change the files of while it runs.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment) {
        // OVIX_LIBS unset: the program finds the library of its own build.
        std::vector<std::pair<std::string, std::string>> changes = environment;
        changes.emplace_back("OVIX_LIBS", "");
        StartVectors start = MakeStartVectors(program, arguments, changes);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            execve(program.c_str(), start.arguments.data(), start.environment.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }

    bool started() const { return pid_ > 0; }

    // The most memory the program has held (VmHWM, KiB), as last seen before it ended.
    // Taken from the program's own image only: a forked child holds the test's memory until
    // it replaces itself, and the children's usage the system sums up keeps that.
    long WatchPeakKiB(const std::string& program) const {
        std::error_code error;
        const std::filesystem::path image = std::filesystem::canonical(program, error);
        const std::string proc = "/proc/" + std::to_string(pid_);
        long peak = 0;
        for (;;) {
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid == pid_) {
                return peak;
            }
            if (std::filesystem::read_symlink(proc + "/exe", error) == image) {
                std::ifstream status(proc + "/status");
                for (std::string line; std::getline(status, line);) {
                    if (line.rfind("VmHWM:", 0) == 0) peak = std::max(peak, std::stol(line.substr(6)));
                }
            }
            usleep(1000);
        }
    }

    void Signal(int number) const { kill(pid_, number); }

    // Waits for the end: what it printed, and its exit code (-1 after a signal).
    std::pair<std::string, int> Finish() {
        std::string text;
        char chunk[4096];
        ssize_t got;
        while ((got = read(output_, chunk, sizeof chunk)) > 0) text.append(chunk, got);
        close(output_);
        int status = 0;
        waitpid(pid_, &status, 0);
        return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// Waits until the file exists: a run that writes it has begun its last pass over the
// source.
inline bool WaitFor(const std::string& path) {
    for (int tries = 0; tries < 24000; ++tries) {
        if (std::filesystem::exists(path)) return true;
        usleep(5000);
    }
    return false;
}

#endif
