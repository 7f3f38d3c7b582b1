// ChartStat: how many of a file's code points fall into each Unicode code chart.
#include <csignal>

#include "library/frame/ovix.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/chartstat/chart_count.h"
#include "tools/chartstat/corpus_args.h"
#include "tools/chartstat/corpus_run.h"
#include "tools/chartstat/count_charts.h"
#include "tools/pipeline/load_file.h"
#include "tools/pipeline/make_utf8.h"
#include "tools/pipeline/open_ovix.h"
#include "tools/pipeline/program_words.h"

// The version string that the system's version command finds in the binary; the
// numbers are the library's it is built with.
extern "C" __attribute__((used)) const char kChartStatVersion[] =
    "$VER: ChartStat " OVIX_NUMBER_TEXT(OVIX_VERSION) "." OVIX_NUMBER_TEXT(
        OVIX_REVISION) " (14.12.26)";

namespace {

// The AmigaDOS error level: the run failed.
constexpr int32_t kFailed = 10;

int32_t Analyse(struct OvixIFace* ovix, const char* path) {
    TextBuffer buffer;
    if (int32_t error = LoadFile(path, &buffer)) {
        Printf("Can't access file: \"%s\"\n", path);
        // A file too large for 32-bit sizes is, to ChartStat, one it has no memory for.
        return error == ERROR_OBJECT_TOO_LARGE ? ERROR_NO_FREE_STORE : error;
    }
    EncodingId encoding = ovix->DetectEncoding(ovix, buffer.text, buffer.text + buffer.size);
    RemoveByteOrderMark(ovix, &buffer, encoding);

    int32_t result = 0;
    uint32_t length = MakeUTF8(ovix, &buffer, encoding);
    if (length == 0) {
        Printf("Ran out of RAM!\n");
        result = ERROR_NO_FREE_STORE;
    } else if (auto* table = static_cast<ChartCount*>(
                   AllocVec(sizeof(ChartCount) * kChartCount, MEMF_CLEAR))) {
        const char* text = reinterpret_cast<const char*>(buffer.text);
        if (!CountCharts(ovix, table, text, length)) result = kFailed;
        FreeVec(table);
    } else {
        Printf("Can't create character code chart...\n");
        result = ERROR_NO_FREE_STORE;
    }
    ReleaseText(&buffer);
    return result;
}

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
        SetIoErr(kFailed);
        return IoErr();
    }

    OvixHandle handle;
    if (!OpenOvix(4, &handle)) return ERROR_INVALID_RESIDENT_LIBRARY;
    // One path and nothing else is the report of that file alone, as it always was.
    int32_t result = argc > 2 ? RunCorpus(handle.ovix) : Analyse(handle.ovix, argv[1]);
    CloseOvix(&handle);
    SetIoErr(result);
    return IoErr();
}
