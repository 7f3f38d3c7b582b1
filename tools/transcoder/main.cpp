// Transcoder: converts a text file of any detected encoding, or of a declared ISO-8859
// part, to UTF-8, UTF-16, Latin-1 or an ISO-8859 part, optionally as HTML text.
#include <csignal>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/program/program_words.h"
#include "tools/pipeline/source/load_file.h"
#include "tools/transcoder/help_text.h"
#include "tools/transcoder/source_verdict.h"
#include "tools/transcoder/transcode.h"
#include "tools/transcoder/transcoder_args.h"

// The version string that the system's version command finds in the binary.
extern "C" __attribute__((used)) const char kTranscoderVersion[] =
    "$VER: Transcoder 2.3 (25.09.07)";

namespace {

constexpr int kSucceeded = 0;
constexpr int kUsage = 5;
constexpr int kFailed = kTranscoderFailed;

void PrintUsageAndHelp(const char* programName) {
    Printf("Usage: %s %s\n", programName, kTranscoderTemplate);
    PutStr(kHelpText);
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    // A destination that reaches the file size limit fails as any write fails, which the
    // run tells and cleans up after, instead of ending the program by a signal.
    signal(SIGXFSZ, SIG_IGN);
    if (AnswerProgramWord(argc, argv, kTranscoderVersion, PrintUsageAndHelp)) return kSucceeded;
    OvixHandle library;
    if (!OpenOvixWithWellFormed(4, &library)) return ERROR_INVALID_RESIDENT_LIBRARY;

    if (argc < 2) {
        PrintUsageAndHelp(argv[0]);
        CloseOvix(&library);
        return kUsage;
    }

    int result = kFailed;
    TranscoderArgs args;
    IsoSettings iso;
    if (ReadArguments(library.ovix, &args, &iso)) {
        if (IsStandardStream(args.Text(kTo))) {
            // The text alone goes to standard output; what the run says goes beside it.
            SelectOutput(ErrorOutput());
            // A reader that leaves early ends the run with a failed write, not a signal.
            signal(SIGPIPE, SIG_IGN);
        }
        result = Transcode(library, args, &iso);
        ReleaseArguments(&args);
    }
    CloseOvix(&library);
    return result;
}
