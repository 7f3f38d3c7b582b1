// ChartStat: how many of a file's code points fall into each Unicode code chart.
#include <csignal>

#include "library/frame/ovix.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/corpus_args.h"
#include "tools/chartstat/corpus_run.h"
#include "tools/chartstat/count_source.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/program/program_words.h"

// The version string that the system's version command finds in the binary; the
// numbers are the library's it is built with.
extern "C" __attribute__((used)) const char kChartStatVersion[] =
    "$VER: ChartStat " OVIX_NUMBER_TEXT(OVIX_VERSION) "." OVIX_NUMBER_TEXT(
        OVIX_REVISION) " (14.12.26)";

namespace {

void PrintHelp(const char* programName) {
    Printf("Usage: %s FILE/A\n", programName);
    PutStr("\nFILE - the text file whose code points are counted by code chart;\n"
           "       - or * reads standard input.\n");
    Printf("\nWith more than one argument: %s %s\n", programName, kCorpusTemplate);
    PutStr("\nFILE    - files and folders, each file counted and all of them summed;\n"
           "          - once for standard input.\n"
           "ALL     - the folders inside the folders named too.\n"
           "JSON    - the report as one JSON document.\n"
           "CSV     - the report as a header row and a row per file and chart.\n"
           "BARS    - bars scaled to the terminal's width (COLUMNS sets it).\n"
           "TOTAL   - the total alone (and the files that failed).\n"
           "SORT    - charts with the largest count first.\n"
           "THREADS - files counted at once; at most, and by default, the cores.\n"
           "Exit code 10 when any file could not be counted whole.\n");
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    // Everything this program makes goes to standard output: a reader that leaves early
    // makes the writes fail, which ends no run by a signal.
    signal(SIGPIPE, SIG_IGN);
    if (AnswerProgramWord(argc, argv, kChartStatVersion, PrintHelp)) return 0;
    if (argc < 2) {
        Printf("Usage: %s FILE/A\n", argv[0]);
        SetIoErr(kChartStatFailed);
        return IoErr();
    }

    OvixHandle handle;
    if (!OpenOvixWithWellFormed(4, &handle)) return ERROR_INVALID_RESIDENT_LIBRARY;
    // One path and nothing else is the report of that file alone, as it always was.
    int32_t result = argc > 2 ? RunCorpus(handle) : AnalyseSource(handle, argv[1]);
    CloseOvix(&handle);
    SetIoErr(result);
    return IoErr();
}
