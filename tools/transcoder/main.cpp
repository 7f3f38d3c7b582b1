// Transcoder: converts a text file of any detected encoding, or of a declared ISO-8859
// part, to UTF-8, UTF-16, Latin-1 or an ISO-8859 part, optionally as HTML text.
#include <csignal>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/source/chunk_sizes.h"
#include "tools/pipeline/source/load_file.h"
#include "tools/pipeline/decode/make_utf8.h"
#include "tools/pipeline/program/open_ovix.h"
#include "tools/pipeline/program/program_words.h"
#include "tools/transcoder/help_text.h"
#include "tools/transcoder/html_render.h"
#include "tools/transcoder/iso_tables.h"
#include "tools/transcoder/source_verdict.h"
#include "tools/transcoder/transcode_in_chunks.h"
#include "tools/transcoder/transcoder_args.h"
#include "tools/transcoder/wellformed_utf8.h"
#include "tools/transcoder/write_destination.h"

// The version string that the system's version command finds in the binary.
extern "C" __attribute__((used)) const char kTranscoderVersion[] =
    "$VER: Transcoder 2.3 (25.09.07)";

namespace {

constexpr int kSucceeded = 0;
constexpr int kUsage = 5;
constexpr int kFailed = kTranscoderFailed;
// Two seconds to read an internal error of the HTML rendering before the run goes on.
constexpr int32_t kErrorPause = 100;

// Reads the source into memory, or opens it for reading in chunks when it is larger than
// `wholeLimit`; false after saying why it cannot be read.
bool ReadSourceFile(const TranscoderArgs& args, uint64_t wholeLimit, TextBuffer* buffer,
                    SourceStream* stream) {
    int32_t error = LoadOrOpenSource(args.Text(kFrom), wholeLimit, buffer, stream);
    if (error == 0 && stream->file != nullptr) {
        error = KeepSourceFromDestination(stream, args.Text(kFrom), args.Text(kTo));
        if (error != 0) CloseSource(stream);
    }
    if (error == 0) return true;
    Printf("Unable to read in file \"%s\" - ", args.Text(kFrom));
    PrintFault(error, nullptr);
    return false;
}

// Detection, the byte order mark and the user's override: the encoding to convert from,
// and in `markLength` the bytes of the mark dropped in front.
EncodingId ClassifySource(struct OvixIFace* ovix, const TranscoderArgs& args,
                          const IsoSettings& iso, TextBuffer* buffer, uint32_t* markLength) {
    // A source of a named ISO part is that whatever its content says; only a byte order
    // mark, which the first four bytes show, still counts. The whole text is examined
    // only when its verdict is to be told.
    constexpr uint32_t kMarkBytes = 4;
    const uint32_t examined = iso.inputIsoPart != 0 && !args.On(kVerbose) &&
                                      buffer->size > kMarkBytes
                                  ? kMarkBytes
                                  : buffer->size;
    const EncodingId detected = ovix->DetectEncoding(ovix, buffer->text, buffer->text + examined);
    const EncodingId type = TellAndOverride(ovix, args, iso, detected);
    if (detected >= ENC_UTF8 && detected <= ENC_UTF32BE) {
        *markLength = ovix->BOMLength(ovix, detected);
        RemoveByteOrderMark(ovix, buffer, detected);
    }
    return type;
}

// Converts the text to UTF-8; false after saying that it failed.
bool TranscodeToUTF8(struct OvixIFace* ovix, const TranscoderArgs& args, IsoSettings* iso,
                     TextBuffer* buffer, EncodingId type) {
    UTF8Options options;
    options.latin1Hook = iso->InputHook();
    // A character of another ISO part can take three UTF-8 bytes.
    options.latin1Growth = iso->inputIsoPart >= 2 ? 4 : 2;
    options.latin1Name = IsoPartNames[iso->inputIsoPart];
    options.verbose = args.On(kVerbose);
    // The repair after the conversion replaces them.
    options.keepLoneSurrogates = true;
    if (type == ENC_UTF32LE || type == ENC_UTF32BE) MarkUTF32BeyondRange(buffer);
    if (MakeUTF8(ovix, buffer, type, options) != 0) return true;
    Printf("Error transcoding source file \"%s\" to UTF-8!\nTerminating.\n", args.Text(kFrom));
    return false;
}

// Holds the UTF-8 text to well-formed UTF-8, so that HTML rendering and every output
// mode see nothing else: lone surrogates of a UTF-16 or UTF-32 source, bytes the INTYPE
// part leaves undefined (the input hook made them U+FFFD and counted them) and every
// ill-formed part of UTF-8 become U+FFFD. Tells what was replaced; false after saying
// that it failed.
bool MakeWellFormed(struct OvixWellFormedIFace* wellFormed, const TranscoderArgs& args,
                    const IsoSettings& iso, const SourceLayout& layout, TextBuffer* buffer,
                    SourceDamage* damage) {
    ReplaceLoneSurrogates(buffer, layout, damage);
    if (iso.inputMapping.replaced != 0) {
        // A single-byte source has no U+FFFD of its own: the first is the first undefined
        // byte.
        const uint8_t* text = buffer->text;
        uint32_t at = 0;
        while (at + 3 <= buffer->size &&
               !(text[at] == 0xEF && text[at + 1] == 0xBF && text[at + 2] == 0xBD)) {
            ++at;
        }
        damage->Add(iso.inputMapping.replaced, SourceOffsetOf(text, at, layout));
    }
    if (!RepairUTF8(wellFormed, buffer, layout, damage)) {
        Printf("Error transcoding source file \"%s\" to UTF-8!\nTerminating.\n", args.Text(kFrom));
        return false;
    }
    TellDamage(args, *damage);
    return true;
}

enum class Rendering { kWhole, kCutAtLimit, kFailed };

// Replaces the text by its HTML rendering. A rendering that stopped at the storage limit
// still replaces it; after a failure the text stays and nothing is to be written.
Rendering RenderAsHTML(struct OvixIFace* ovix, const TranscoderArgs& args, TextBuffer* buffer) {
    uint64_t storageSize = StorageSize(buffer->size);
    if (args.On(kVerbose)) {
        Printf("Original file size: %lu bytes, new size for storage: %lu bytes.\n", buffer->size,
               storageSize);
    }
    uint32_t size = 0;
    bool complete = false;
    TextBuffer storage = AllocateStorage(storageSize);
    if (storage.block == nullptr) {
        Printf("Cannot allocate %lu bytes of RAM!\nTerminating.\n", storageSize);
    } else {
        HTMLOptions options{args.On(kKeepLayout),     args.On(kHTMLSpecial), args.Number(kTab),
                            args.Number(kLineLength), args.On(kVerbose),     kErrorPause};
        size = ConvertToHTML(ovix, buffer->text, buffer->size, storage.text,
                             static_cast<uint32_t>(storageSize), options, &complete);
        ReleaseText(size != 0 ? buffer : &storage);
        if (size != 0) *buffer = TextBuffer{storage.block, storage.text, size};
    }
    if (size == 0) {
        PutStr("An error occurred during converting source to HTML!\nTerminating.\n");
        return Rendering::kFailed;
    }
    return complete ? Rendering::kWhole : Rendering::kCutAtLimit;
}

int Transcode(const OvixHandle& library, const TranscoderArgs& args, IsoSettings* iso) {
    struct OvixIFace* ovix = library.ovix;
    TextBuffer buffer;
    SourceStream stream;
    const ChunkSizes sizes = ChooseChunkSizes();
    // HTML rendering needs the whole text: its storage grows with it, and where rendering
    // stops at the storage's limit depends on all of it.
    const bool html = args.On(kHTML) || args.On(kHTMLSpecial) || args.On(kKeepLayout);
    if (!ReadSourceFile(args, html ? UINT64_MAX : sizes.wholeLimit, &buffer, &stream))
        return kFailed;
    if (stream.file != nullptr) {
        const int result = TranscodeInChunks(library, args, iso, &stream, sizes);
        CloseSource(&stream);
        return result;
    }
    SourceLayout layout;
    EncodingId type = ClassifySource(ovix, args, *iso, &buffer, &layout.markLength);
    layout.unitBytes = UnitBytesOf(ovix, type);
    layout.sourceBytes = buffer.size;
    SourceDamage damage;
    bool written = false;
    if (TranscodeToUTF8(ovix, args, iso, &buffer, type) &&
        MakeWellFormed(library.wellFormed, args, *iso, layout, &buffer, &damage)) {
        Rendering rendering = html ? RenderAsHTML(ovix, args, &buffer) : Rendering::kWhole;
        if (rendering != Rendering::kFailed) {
            DestinationSettings destination{args.Text(kTo),   args.On(kUTF8),     args.On(kLatin1),
                                            args.On(kUTF16),  iso->outputIsoPart, iso->OutputHook(),
                                            args.On(kVerbose)};
            // A text cut at the storage limit is still written, but the run has failed.
            written = WriteDestination(ovix, destination,
                                       reinterpret_cast<const char*>(buffer.text), buffer.size) &&
                      rendering == Rendering::kWhole;
        }
    }
    ReleaseText(&buffer);
    return FinalVerdict(args, *iso, damage, written);
}

void PrintUsageAndHelp(const char* programName) {
    Printf("Usage: %s %s\n", programName, kTranscoderTemplate);
    PutStr(kHelpText);
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    if (AnswerProgramWord(argc, argv, kTranscoderVersion, PrintUsageAndHelp)) return kSucceeded;
    OvixHandle library;
    if (!OpenOvix(4, &library)) return ERROR_INVALID_RESIDENT_LIBRARY;
    if (library.wellFormed == nullptr) {
        Printf("Unable to open interface \"IOvixWellFormed\"!\n");
        CloseOvix(&library);
        return ERROR_INVALID_RESIDENT_LIBRARY;
    }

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
