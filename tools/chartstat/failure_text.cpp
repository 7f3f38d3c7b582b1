// Why a source of a corpus was not counted, in words.
#include <string>

#include "platform/dos/dos.h"
#include "tools/chartstat/corpus_reports.h"

namespace {

// The system's text for an error code, without a header.
std::string FaultText(int32_t code) {
    // The system's message for the code is written into this 128-byte buffer, which Fault is given
    // along with its size, and the message comes back as a string.
    char text[128];
    Fault(code, nullptr, text, sizeof text);
    return text;
}

}  // namespace

// A counted source gives an empty string. kAccess and kFolder add the system's text for the
// source's own error code, kStopped and kBreak add the text for ERROR_BREAK, and every other
// failure is fixed words.
std::string FailureText(const SourceCounts& source) {
    switch (source.failure) {
        case Failure::kNone:
            return std::string();
        case Failure::kAccess:
            return "Can't access file: " + FaultText(source.error);
        case Failure::kTranscoding:
            return "No success upon transcoding input file!";
        case Failure::kNothingLeft:
            return "No text left once converted to UTF-8";
        case Failure::kNoMemory:
            return "Can't create character code chart...";
        case Failure::kCharts:
            return "Error occurred while obtaining character code charts...";
        case Failure::kChanged:
            return "Source file changed while it was read!";
        case Failure::kStopped:
            // kStopped means the break came while this source was read, and kBreak means it came
            // before; only the prefix tells them apart.
            return "Stopped while read: " + FaultText(ERROR_BREAK);
        case Failure::kBreak:
            return "Not read: " + FaultText(ERROR_BREAK);
        case Failure::kFolder:
            return "Can't read folder: " + FaultText(source.error);
        case Failure::kLinkOutside:
            return "Skipped: a link that leads out of the folder";
        case Failure::kFolderAgain:
            return "Skipped: a folder already read (a link loop, or a second link)";
        case Failure::kNotAFile:
            return "Skipped: neither a file nor a folder";
        case Failure::kSubfolder:
            return "Skipped: a folder inside the folder (ALL reads it)";
    }
    // Only a value outside the listed enumerators gets here, since every case returns; it gives
    // empty text, as kNone does.
    return std::string();
}
