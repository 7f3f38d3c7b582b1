// Transcoder: converts a text file of any detected encoding, or of a declared ISO-8859
// part, to UTF-8, UTF-16, Latin-1 or an ISO-8859 part, optionally as HTML text.
#include <csignal>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/encoding_names.h"
#include "tools/pipeline/load_file.h"
#include "tools/pipeline/make_utf8.h"
#include "tools/pipeline/open_ovix.h"
#include "tools/pipeline/program_words.h"
#include "tools/transcoder/help_text.h"
#include "tools/transcoder/html_render.h"
#include "tools/transcoder/iso_tables.h"
#include "tools/transcoder/transcoder_args.h"
#include "tools/transcoder/wellformed_utf8.h"
#include "tools/transcoder/write_destination.h"

// The version string that the system's version command finds in the binary.
extern "C" __attribute__((used)) const char kTranscoderVersion[] =
    "$VER: Transcoder 2.3 (25.09.07)";

namespace {

constexpr int kSucceeded = 0;
constexpr int kUsage = 5;
// The AmigaDOS error level: the run printed a failure, so a script must not go on as
// if the destination were there.
constexpr int kFailed = 10;
// Two seconds to read an internal error of the HTML rendering before the run goes on.
constexpr int32_t kErrorPause = 100;

// Reads the source into memory; false after saying why it cannot be read.
bool ReadSourceFile(const TranscoderArgs& args, TextBuffer* buffer) {
    int32_t error = LoadFile(args.Text(kFrom), buffer);
    if (error == 0) return true;
    Printf("Unable to read in file \"%s\" - ", args.Text(kFrom));
    PrintFault(error, nullptr);
    return false;
}

// Detection, the byte order mark and the user's override: the encoding to convert from,
// and in `markLength` the bytes of the mark dropped in front.
EncodingId ClassifySource(struct OvixIFace* ovix, const TranscoderArgs& args,
                          const IsoSettings& iso, TextBuffer* buffer, uint32_t* markLength) {
    bool verbose = args.On(kVerbose);
    // A source of a named ISO part is that whatever its content says; only a byte order
    // mark, which the first four bytes show, still counts. The whole text is examined
    // only when its verdict is to be told.
    constexpr uint32_t kMarkBytes = 4;
    const uint32_t examined =
        iso.inputIsoPart != 0 && !verbose && buffer->size > kMarkBytes ? kMarkBytes : buffer->size;
    EncodingId type = ovix->DetectEncoding(ovix, buffer->text, buffer->text + examined);
    if (verbose) {
        Printf("Source file \"%s\" was encoded using \"%s\" encoding scheme!\n", args.Text(kFrom),
               EncodingName(type));
    }
    if (type >= ENC_UTF8 && type <= ENC_UTF32BE) {
        if (verbose) Printf("Stripping BOM from source file\n");
        *markLength = ovix->BOMLength(ovix, type);
        RemoveByteOrderMark(ovix, buffer, type);
    }
    if ((type == ENC_UTF8_GUESSED && args.On(kSbcs)) || iso.inputIsoPart != 0) {
        type = ENC_LATIN1_GUESSED;
        if (verbose) {
            Printf("Encoding type overwritten by user; using now %s identity for source!\n",
                   IsoPartNames[iso.inputIsoPart]);
        }
        if (args.On(kSbcs) && !args.On(kLatin1) && iso.outputIsoPart == 0)
            Printf("*WARNING*: Destination encoding should be set to Latin-1!\n");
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

// How many bytes of the source make one unit of the encoding the text is read in: a
// UTF-16 or UTF-32 byte order mark is one unit of its encoding.
uint32_t UnitBytesOf(struct OvixIFace* ovix, EncodingId type) {
    if (type == ENC_LATIN1_GUESSED) return 1;
    const bool units = type >= ENC_UTF16LE && type <= ENC_UTF32BE;
    return units ? ovix->BOMLength(ovix, type) : 0;  // 0: UTF-8 as it stands
}

const char* PluralS(uint64_t count) {
    return count == 1 ? "" : "s";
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
    if (damage->replaced != 0) {
        Printf(
            "*WARNING*: Replaced %lu ill-formed sequence%s in source file \"%s\", the first "
            "at byte %lu!\n",
            damage->replaced, PluralS(damage->replaced), args.Text(kFrom), damage->firstOffset);
    }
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
    if (!ReadSourceFile(args, &buffer)) return kFailed;
    SourceLayout layout;
    EncodingId type = ClassifySource(ovix, args, *iso, &buffer, &layout.markLength);
    layout.unitBytes = UnitBytesOf(ovix, type);
    layout.sourceBytes = buffer.size;
    SourceDamage damage;
    bool written = false;
    if (TranscodeToUTF8(ovix, args, iso, &buffer, type) &&
        MakeWellFormed(library.wellFormed, args, *iso, layout, &buffer, &damage)) {
        bool html = args.On(kHTML) || args.On(kHTMLSpecial) || args.On(kKeepLayout);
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
    // Every U+FFFD that stands for damage reached a single-byte destination as the
    // replacement byte too; only the characters of the source itself are told here.
    const uint64_t mapped = iso->outputMapping.replaced;
    const uint64_t unheld = mapped > damage.replaced ? mapped - damage.replaced : 0;
    if (unheld != 0) {
        Printf("*WARNING*: Replaced %lu character%s that %s cannot hold!\n", unheld,
               PluralS(unheld), IsoPartNames[iso->outputIsoPart]);
    }
    // Exit 0 promises the destination holds every character of the source: a replacement
    // that REPCHAR asked for keeps that promise, any other does not.
    const bool lost = damage.replaced != 0 || (unheld != 0 && args.Text(kRepChar) == nullptr);
    return written && !lost ? kSucceeded : kFailed;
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
