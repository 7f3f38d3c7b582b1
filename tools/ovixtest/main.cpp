// OvixTest: calls the library on built-in text and prints what it answers, then
// examines, lists or converts a file named on the command line.
#include <csignal>

#include "library/frame/ovix.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "tools/ovixtest/examine_file.h"
#include "tools/ovixtest/fixed_tests.h"
#include "tools/ovixtest/map_char_hook.h"
#include "tools/ovixtest/usage.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/program/program_words.h"

// The version string that the system's version command finds in the binary; the
// numbers are the library's it is built with.
extern "C" __attribute__((used)) const char kOvixTestVersion[] =
    "$VER: OvixTest " OVIX_NUMBER_TEXT(OVIX_VERSION) "." OVIX_NUMBER_TEXT(
        OVIX_REVISION) " (14.12.26)";

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    // Everything this program makes goes to standard output: a reader that leaves early
    // makes the writes fail, which ends no run by a signal.
    signal(SIGPIPE, SIG_IGN);
    // A copy that reaches the file size limit fails as any write fails, which is told.
    signal(SIGXFSZ, SIG_IGN);
    if (AnswerProgramWord(argc, argv, kOvixTestVersion, [](const char*) { PrintUsage(); }))
        return 0;
    struct Hook mapCharHook;
    InitMapCharHook(&mapCharHook, LatinToUTF8MapChar);

    OvixHandle handle;
    if (!OpenOvix(1, &handle)) return ERROR_INVALID_RESIDENT_LIBRARY;

    WorkBuffers work{};
    RunFixedTests(handle.ovix, &mapCharHook, &work);
    if (argc < 2) {
        PrintUsage();
    } else {
        ExamineFile(handle.ovix, ReadRequest(handle.ovix, argc - 1, argv + 1), &work);
    }

    CloseOvix(&handle);
    return 0;
}
