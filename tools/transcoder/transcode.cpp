#include "tools/transcoder/transcode.h"

#include <signal.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "tools/pipeline/decode/decode_stage.h"
#include "tools/pipeline/encoding_facts.h"
#include "tools/pipeline/decode/judge_source.h"
#include "tools/pipeline/pump.h"
#include "tools/pipeline/source/chunk_sizes.h"
#include "tools/pipeline/source/source_pieces.h"
#include "tools/pipeline/sink/gathered_text.h"
#include "tools/transcoder/html_render.h"
#include "tools/transcoder/iso_tables.h"
#include "tools/transcoder/source_verdict.h"
#include "tools/transcoder/write_destination.h"

namespace {

// Two seconds to read an internal error of the HTML rendering before the run goes on.
constexpr int32_t kErrorPause = 100;

void TellUnreadable(const TranscoderArgs& args, int32_t error) {
    Printf("Unable to read in file \"%s\" - ", args.Text(kFrom));
    PrintFault(error, nullptr);
}

void TellNoUTF8(const TranscoderArgs& args) {
    Printf("Error transcoding source file \"%s\" to UTF-8!\nTerminating.\n", args.Text(kFrom));
}

// With VERBOSE: the line that tells which conversion to UTF-8 the text takes, if any.
void SayConversion(const TranscoderArgs& args, const IsoSettings& iso, EncodingId type) {
    if (!args.On(kVerbose)) return;
    if (IsUTF16(type)) {
        Printf("Transcoding UTF-16 to UTF-8.\n");
    } else if (IsUTF32(type)) {
        Printf("Transcoding UTF-32 to UTF-8.\n");
    } else if (type == ENC_LATIN1_GUESSED) {
        Printf("Transcoding %s to UTF-8.\n", IsoPartNames[iso.inputIsoPart]);
    }
}

DecodeSettings SettingsFor(EncodingId detected, EncodingId type, IsoSettings* iso) {
    DecodeSettings settings;
    settings.detected = detected;
    settings.type = type;
    settings.latin1Hook = iso->InputHook();
    // A character of another ISO part can take three UTF-8 bytes.
    settings.latin1Growth = iso->inputIsoPart >= 2 ? 4 : 2;
    settings.hookReplaced = &iso->inputMapping.replaced;
    return settings;
}

// A request to terminate is taken as a break while the run lives: the run ends as it
// ends after Ctrl-C, without a partial destination.
extern "C" void TakeTerminationAsBreak(int) {
    SetSignal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
}

// While it lives, SIGTERM sets the break signal.
class TerminationAsBreak {
public:
    TerminationAsBreak() {
        struct sigaction action = {};
        action.sa_handler = TakeTerminationAsBreak;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, &previous_);
    }
    ~TerminationAsBreak() { sigaction(SIGTERM, &previous_, nullptr); }
    TerminationAsBreak(const TerminationAsBreak&) = delete;
    TerminationAsBreak& operator=(const TerminationAsBreak&) = delete;

private:
    struct sigaction previous_ = {};
};

// Everything a run holds and learns between reading its source and its verdict.
struct Run {
    const OvixHandle& library;
    const TranscoderArgs& args;
    IsoSettings* iso;
    Source source;
    DecodeStage stage;
    DestinationWriter writer;

    DestinationSettings Destination() const {
        return DestinationSettings{args.Text(kTo),   args.On(kUTF8),      args.On(kLatin1),
                                   args.On(kUTF16),  iso->outputIsoPart, iso->OutputHook(),
                                   args.On(kVerbose)};
    }
};

// The destination as the route's sink: opened with the first text, so that a run whose
// text fails before any of it is written leaves no file. After a failed write the text
// goes on unwritten, so that its damage is told as the run over all of it tells it; a
// reader of a pipe that left ends the run at once.
StageAnswer WriteToDestination(Run* run, const DecodedPiece& piece) {
    if (piece.length == 0) return Answer(Status::kGoing);
    DestinationWriter* writer = &run->writer;
    if (!writer->opened) OpenDestination(run->Destination(), writer);
    if (writer->ready && Goes(writer->progress)) {
        WriteDestinationText(run->library.ovix, writer, reinterpret_cast<const char*>(piece.text),
                             piece.length);
    }
    if (writer->progress.status == Status::kReaderGone) return Answer(Status::kReaderGone);
    return Answer(Status::kGoing, piece.length, piece.length);
}

// A break that came while the last of the text was made or written ends the run as one
// that came before.
Status WithLateBreak(Status status) {
    if ((status == Status::kEnded || status == Status::kReaderGone) &&
        CheckSignal(SIGBREAKF_CTRL_C) != 0) {
        return Status::kBreak;
    }
    return status;
}

// Tells why the text could not be had, and gives up what of it was written. True when
// the route ended as a route may: with the text's end, or with a reader that left.
bool EndedWell(Run* run, Status status) {
    switch (status) {
        case Status::kEnded:
        case Status::kReaderGone:
            return true;
        case Status::kNoMemory:
        case Status::kConversionFailed:
            Printf("No success upon transcoding input file!\n");
            TellNoUTF8(run->args);
            break;
        case Status::kChanged:
            Printf("Source file \"%s\" changed while it was read!\n", run->args.Text(kFrom));
            break;
        case Status::kBreak:
            PrintFault(ERROR_BREAK, nullptr);
            break;
        default:
            TellUnreadable(run->args, ErrorNumberOf(status));
            break;
    }
    DiscardDestination(&run->writer);
    return false;
}

// After the text: the messages of its conversion, and the empty text that is no text.
bool TextConverted(Run* run, const StageAnswer& text) {
    if (run->args.On(kVerbose)) Printf("Successful transcoding of input file.\n");
    if (text.written == 0) {
        TellNoUTF8(run->args);
        return false;
    }
    TellDamage(run->args, text.damage);
    return true;
}

// Closes the destination with its messages; a plain file that a write left incomplete is
// removed. True when everything was written.
bool FinishDestination(Run* run) {
    const bool written = CloseDestination(&run->writer);
    if (!written && run->writer.progress.status == Status::kWriteFailed) {
        RemoveIncompleteDestination(run->writer);
    }
    return written;
}

int WritePlainText(Run* run, SourcePieces* pieces) {
    const StageAnswer text = Pump(pieces, &run->stage, [run](const DecodedPiece& piece) {
        return WriteToDestination(run, piece);
    });
    if (!EndedWell(run, WithLateBreak(text.status)) || !TextConverted(run, text)) {
        return kTranscoderFailed;
    }
    return FinalVerdict(run->args, *run->iso, text.damage, FinishDestination(run));
}

// Renders the text as HTML into `storage`, the run's next stage: kEnded, or kRefused for
// a rendering that stopped at the storage limit, which still gives the text to write;
// after kNoMemory or kConversionFailed there is nothing to write.
StageAnswer RenderAsHTML(const Run& run, const TextBuffer& text, TextBuffer* storage) {
    const TranscoderArgs& args = run.args;
    uint64_t storageSize = StorageSize(text.size);
    if (args.On(kVerbose)) {
        Printf("Original file size: %lu bytes, new size for storage: %lu bytes.\n", text.size,
               storageSize);
    }
    StageAnswer rendered = Answer(Status::kNoMemory);
    *storage = AllocateStorage(storageSize);
    if (storage->block == nullptr) {
        Printf("Cannot allocate %lu bytes of RAM!\nTerminating.\n", storageSize);
    } else {
        HTMLOptions options{args.On(kKeepLayout),     args.On(kHTMLSpecial), args.Number(kTab),
                            args.Number(kLineLength), args.On(kVerbose),     kErrorPause};
        rendered = ConvertToHTML(run.library.ovix, text.text, text.size, storage->text,
                                 static_cast<uint32_t>(storageSize), options);
    }
    storage->size = static_cast<uint32_t>(rendered.written);
    if (rendered.written == 0) {
        PutStr("An error occurred during converting source to HTML!\nTerminating.\n");
    }
    return rendered;
}

// HTML needs the whole text: its storage grows with it, and where rendering stops at the
// storage's limit depends on all of it. The pieces are gathered, rendered, then written.
int WriteHTML(Run* run, SourcePieces* pieces) {
    GatheredText gathered;
    const StageAnswer text = Pump(pieces, &run->stage, [&gathered](const DecodedPiece& piece) {
        return Gather(&gathered, piece);
    });
    int result = kTranscoderFailed;
    if (EndedWell(run, text.status) && TextConverted(run, text)) {
        TextBuffer storage;
        const StageAnswer rendered = RenderAsHTML(*run, GatheredWhole(gathered), &storage);
        ReleaseGathered(&gathered);
        if (rendered.written != 0) {
            WriteToDestination(run, DecodedPiece{storage.text, storage.size, true});
            if (EndedWell(run, WithLateBreak(Status::kEnded))) {
                // A text cut at the storage limit is still written, but the run has failed.
                const bool written =
                    FinishDestination(run) && rendered.status == Status::kEnded;
                result = FinalVerdict(run->args, *run->iso, text.damage, written);
            }
        }
        ReleaseText(&storage);
    }
    ReleaseGathered(&gathered);
    return result;
}

int TranscodeSource(Run* run) {
    struct OvixIFace* ovix = run->library.ovix;
    const TranscoderArgs& args = run->args;
    // A source of a named ISO part is that whatever its content says; only a byte order
    // mark, which the first four bytes show, still counts. The whole text is examined
    // only when its verdict is to be told.
    const bool markOnly = run->iso->inputIsoPart != 0 && !args.On(kVerbose);
    SourceVerdict verdict;
    const StageAnswer judged = JudgeSource(ovix, &run->source, markOnly, &verdict);
    if (!Goes(judged)) {
        TellUnreadable(args, ErrorNumberOf(judged.status));
        return kTranscoderFailed;
    }
    const EncodingId type = TellAndOverride(args, *run->iso, verdict.encoding);
    StartDecoding(&run->stage, ovix, run->library.wellFormed,
                  SettingsFor(verdict.encoding, type, run->iso));
    SayConversion(args, *run->iso, type);
    SourcePieces pieces = PiecesOfJudged(ovix, &run->source, verdict);
    const bool html = args.On(kHTML) || args.On(kHTMLSpecial) || args.On(kKeepLayout);
    const int result = html ? WriteHTML(run, &pieces) : WritePlainText(run, &pieces);
    StopDecoding(&run->stage);
    return result;
}

}  // namespace

int Transcode(const OvixHandle& library, const TranscoderArgs& args, IsoSettings* iso) {
    const TerminationAsBreak termination;
    ChunkSizes sizes = ChooseChunkSizes();
    // HTML renders the whole text at once, so it is read whole.
    if (args.On(kHTML) || args.On(kHTMLSpecial) || args.On(kKeepLayout)) {
        sizes.wholeLimit = UINT64_MAX;
    }
    Run run{library, args, iso, {}, {}, {}};
    if (const int32_t error = OpenSource(args.Text(kFrom), sizes, kCarryRoom, args.Text(kTo),
                                         &run.source)) {
        TellUnreadable(args, error);
        return kTranscoderFailed;
    }
    const int result = TranscodeSource(&run);
    CloseSource(&run.source);
    return result;
}
