/*
 * Starts a program under test in a forked child and collects what it printed, its exit code and,
 * for the run that keeps the streams apart, the signal that ended it. MakeStartVectors builds
 * every string and pointer execve needs before fork, so the child only redirects descriptors,
 * applies SetUpStart's conditions, arms an alarm for the deadline and calls execve, leaving with
 * 127 if that returns. The parent reads the pipes until every write end is closed and only then
 * reaps the child with waitpid. FeedFIFO, TemporaryDirectory and ReadWholeFile supply the files
 * such runs read and write.
 */
#include "tests/support/run_program.h"

#include <linux/capability.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs in the child between fork and exec.
bool SetUpStart(const StartConditions& conditions) {
    // The capabilities are dropped only for an effective root; for any other user the condition
    // holds without a call. A failed prctl makes the child exit with kStartConditionsUnavailable,
    // which a test can take as a reason to skip.
    if (conditions.permissionsApply && geteuid() == 0) {
        // Capabilities outside the bounding set are not granted again by exec.
        if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
            return false;
        }
    }
    if (conditions.fileSizeLimit != 0) {
        // Soft and hard limits are both set, so the program cannot raise its limit again; a write
        // past it draws SIGXFSZ or fails with EFBIG.
        const rlimit limit{conditions.fileSizeLimit, conditions.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    }
    if (conditions.breakPending) {
        // The mask and the pending signal both survive exec.
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        // Blocking before raising keeps SIGINT pending instead of delivering it now, so the
        // program inherits it and takes it as soon as it unblocks SIGINT.
        if (sigprocmask(SIG_BLOCK, &interrupt, nullptr) != 0 || raise(SIGINT) != 0) return false;
    }
    return true;
}

}  // namespace

StartVectors MakeStartVectors(const std::string& program, const std::vector<std::string>& arguments,
                              const std::vector<std::pair<std::string, std::string>>& environment) {
    StartVectors vectors;
    vectors.strings.push_back(program);
    vectors.strings.insert(vectors.strings.end(), arguments.begin(), arguments.end());
    const size_t argumentCount = vectors.strings.size();
    // An inherited entry counts as changed when its text begins with a changed name followed by
    // '=': with a change for PATH, "PATH=/bin" is dropped but "PATHS=x" is kept.
    auto changed = [&environment](const std::string& entry) {
        return std::any_of(environment.begin(), environment.end(), [&entry](const auto& change) {
            return entry.compare(0, change.first.size() + 1, change.first + "=") == 0;
        });
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Inherited variables keep their order, and every one named in environment is dropped
        // here, whether the change sets it or removes it.
        if (!changed(*entry)) vectors.strings.emplace_back(*entry);
    }
    // Only non-empty values are added back, after the inherited entries, so a pair with an empty
    // value leaves the variable out altogether.
    for (const auto& [name, value] : environment) {
        if (!value.empty()) vectors.strings.push_back(name + "=" + value);
    }
    // The strings no longer move: the pointers are taken now.
    for (size_t i = 0; i < vectors.strings.size(); ++i) {
        // The first argumentCount strings are the program and its arguments: with two arguments,
        // indices 0 to 2 go to arguments and every later one to environment.
        auto& into = i < argumentCount ? vectors.arguments : vectors.environment;
        into.push_back(vectors.strings[i].data());
    }
    // execve needs both arrays ended by a null pointer.
    vectors.arguments.push_back(nullptr);
    vectors.environment.push_back(nullptr);
    return vectors;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      unsigned deadlineSeconds) {
    // A default StartConditions asks for nothing, so SetUpStart makes no call in the child.
    return RunProgramUnder({}, program, arguments, environment, deadlineSeconds);
}

ProgramRun RunProgramUnder(const StartConditions& conditions, const std::string& program,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           unsigned deadlineSeconds) {
    ProgramRun run;
    StartVectors start = MakeStartVectors(program, arguments, environment);
    int pipeEnds[2];
    // On a failed pipe or fork the run keeps its defaults: empty output and exit code -1.
    if (pipe(pipeEnds) != 0) return run;
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (child == 0) {
        // Both streams share one pipe, so output holds them interleaved in the order the program
        // wrote them.
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (!SetUpStart(conditions)) _exit(kStartConditionsUnavailable);
        // The timer outlives exec, and its signal, at its default, ends the program.
        signal(SIGALRM, SIG_DFL);
        // alarm(0) sets no timer, so a deadline of zero lets the program run without a limit.
        alarm(deadlineSeconds);
        execve(program.c_str(), start.arguments.data(), start.environment.data());
        // Reached only when execve failed; the run then reports exit code 127.
        _exit(127);
    }
    // The parent must close its copy of the write end, or read would never see end of file after
    // the program exits.
    close(pipeEnds[1]);
    char chunk[4096];
    ssize_t got;
    // The loop ends at end of file, once every holder of the write end has closed it, or on a read
    // error.
    while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        run.output.append(chunk, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    // A program ended by a signal, the deadline's SIGALRM included, leaves exitCode at -1.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

SeparateStreamsRun RunProgramWithStreams(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& input, size_t outputLimit,
                                         unsigned deadlineSeconds) {
    SeparateStreamsRun run;
    // No changes: the program gets the test's environment as it is.
    StartVectors start = MakeStartVectors(program, arguments, {});
    int in[2], out[2], err[2];
    if (pipe(in) != 0) return run;
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // With all six original ends closed only the duplicated standard streams remain, so the
        // parent's close of in[1] reaches the program as end of input.
        for (int end : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(end);
        // The test itself may ignore SIGPIPE; the program starts with it at its default.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGALRM, SIG_DFL);
        alarm(deadlineSeconds);
        execve(program.c_str(), start.arguments.data(), start.environment.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // The test must not die of a program that stops reading its input.
    void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
    int inFd = in[1], outFd = out[0], errFd = err[0];
    size_t fed = 0;
    // An empty input is closed at once, so the program's first read of standard input sees end of
    // file.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    char chunk[4096];
    while (outFd >= 0 || errFd >= 0) {
        // poll ignores a negative descriptor, so a closed stream keeps its slot with no effect;
        // the indices 1 and 2 below rely on this fixed order.
        struct pollfd ends[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (poll(ends, 3, -1) < 0) {
            // A signal during poll only restarts the wait; any other failure stops reading and
            // goes on to waitpid.
            if (errno == EINTR) continue;
            break;
        }
        if (inFd >= 0 && ends[0].revents != 0) {
            // At most 64 KiB per write. With SIGPIPE ignored, writing to a program that closed its
            // input fails instead of killing the test, and that failure closes the end just as the
            // last byte does.
            ssize_t wrote = write(inFd, input.data() + fed, std::min<size_t>(input.size() - fed, 65536));
            if (wrote > 0) fed += static_cast<size_t>(wrote);
            if (wrote <= 0 || fed == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        for (int which : {1, 2}) {
            int& fd = which == 1 ? outFd : errFd;
            if (fd < 0 || ends[which].revents == 0) continue;
            std::string& text = which == 1 ? run.output : run.errors;
            // Only standard output is capped. With outputLimit 10000 and 9000 bytes held, room is
            // min(4096, 1000) = 1000, so the read stops exactly at the limit.
            size_t room = which == 1 && outputLimit != std::string::npos
                              ? std::min(sizeof chunk, outputLimit - text.size())
                              : sizeof chunk;
            ssize_t got = room == 0 ? 0 : read(fd, chunk, room);
            if (got > 0) text.append(chunk, static_cast<size_t>(got));
            // At the limit the read end is closed early, and the program's later writes meet a
            // pipe with no reader while its SIGPIPE is at the default.
            if (got <= 0 || (which == 1 && text.size() == outputLimit)) {
                close(fd);
                fd = -1;
            }
        }
    }
    if (inFd >= 0) close(inFd);
    signal(SIGPIPE, previous);
    int status = 0;
    if (waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        // A program stopped by the deadline reports SIGALRM here and keeps exitCode at -1.
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    return run;
}

std::string VersionLine(const std::string& program) {
    // No input and no output limit, with the default deadline.
    SeparateStreamsRun run = RunProgramWithStreams(program, {"--version"});
    // A failing exit code is reported before anything on standard error, and only a clean run
    // returns its output as printed, line end included.
    if (run.exitCode != 0) return "exit code " + std::to_string(run.exitCode);
    if (!run.errors.empty()) return "on standard error: " + run.errors;
    return run.output;
}

std::thread FeedFIFO(const std::string& path, const std::string& bytes) {
    // If the FIFO cannot be made, the thread returned is default-constructed and not joinable.
    if (mkfifo(path.c_str(), 0600) != 0) return std::thread();
    // path and bytes are captured by value, so the thread does not depend on the caller's strings.
    return std::thread([path, bytes] {
        // Without a reader a non-blocking open fails; a blocking one would wait for ever.
        int fd = -1;
        // One try every 10 ms, kRunDeadlineSeconds * 100 times: with 60 seconds that is 6000
        // tries, about a minute of waiting for a reader.
        for (unsigned tries = 0; fd < 0 && tries < kRunDeadlineSeconds * 100; ++tries) {
            fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) usleep(10000);
        }
        if (fd < 0) return;
        // Once open, the descriptor is made blocking again so that write waits for the reader
        // instead of failing with EAGAIN on a full pipe.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (size_t done = 0; done < bytes.size();) {
            ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
            if (wrote <= 0) break;
            done += static_cast<size_t>(wrote);
        }
        close(fd);
    });
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovix-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the directory with mode 0700; on failure
    // path_ stays empty.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // An empty path_ means no directory was made, so nothing is removed; errors during removal are
    // ignored.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::Write(const std::string& name, const std::string& bytes) const {
    std::string file = path_ + "/" + name;
    // The file is created or truncated, and the temporary stream closes at the end of the
    // statement, so the bytes are flushed before the path is returned.
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string TemporaryDirectory::Subdirectory(const std::string& name) const {
    std::string directory = path_ + "/" + name;
    // create_directory returns false for a directory that already exists and throws for any other
    // failure.
    std::filesystem::create_directory(directory);
    return directory;
}

std::string TemporaryDirectory::Unrooted(std::string text) const {
    const std::string prefix = path_ + "/";
    // Each pass removes the first occurrence left: with path_ "/tmp/d", "/tmp/d/a and /tmp/d/b"
    // becomes "a and b".
    for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    return text;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
