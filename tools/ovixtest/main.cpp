// OvixTest: calls the library on built-in text and prints what it answers, then
// examines, lists or converts a file named on the command line.
#include "platform/dos/dos.h"
#include "tools/ovixtest/examine_file.h"
#include "tools/ovixtest/fixed_tests.h"
#include "tools/ovixtest/map_char_hook.h"
#include "tools/ovixtest/usage.h"
#include "tools/pipeline/open_ovix.h"

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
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
