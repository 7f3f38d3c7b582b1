#include "tools/transcoder/transcode_in_chunks.h"

#include <signal.h>

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/pipeline/source/chunk_window.h"
#include "tools/pipeline/decode/chunked_utf8.h"
#include "tools/pipeline/decode/detect_source.h"
#include "tools/transcoder/iso_tables.h"
#include "tools/transcoder/source_verdict.h"
#include "tools/transcoder/wellformed_utf8.h"
#include "tools/transcoder/write_destination.h"

namespace {

constexpr uint8_t kReplacementUTF8[] = {0xEF, 0xBF, 0xBD};

bool IsUTF16(EncodingId type) {
    return type == ENC_UTF16LE || type == ENC_UTF16BE;
}

bool IsUTF32(EncodingId type) {
    return type == ENC_UTF32LE || type == ENC_UTF32BE;
}

void MarkUTF32PieceBeyondRange(uint8_t* units, uint32_t length) {
    TextBuffer piece{nullptr, units, length};
    MarkUTF32BeyondRange(&piece);
}

void TellUnreadable(const TranscoderArgs& args, int32_t error) {
    Printf("Unable to read in file \"%s\" - ", args.Text(kFrom));
    PrintFault(error, nullptr);
}

void TellNoUTF8(const TranscoderArgs& args) {
    Printf("Error transcoding source file \"%s\" to UTF-8!\nTerminating.\n", args.Text(kFrom));
}

// Everything one conversion pass needs and learns.
struct Pass {
    struct OvixIFace* ovix;
    struct OvixWellFormedIFace* wellFormed;
    IsoSettings* iso;
    ChunkedUTF8 settings;
    uint32_t unitBytes;
    // Two of each, taken in turn: the destination may still be writing the last piece
    // while the next is made.
    uint8_t* out[2];     // a converted piece
    uint8_t* repair[2];  // a repaired piece
    uint32_t turn;
    DestinationWriter* writer;
    struct UTF8Scan scan;
    SourceDamage damage;
    bool conversionFailed = false;
};

// Replaces the damage in a piece converted from units or single bytes, which ends between
// characters; `offset` is where the piece begins in the source. The library's encoders
// write well-formed UTF-8 for every value but a surrogate (a value beyond U+10FFFF was
// made one before), so once the lone surrogates are replaced nothing is left to repair:
// the whole-text path, which still scans, is what the differential tests hold this to.
void MakePieceWellFormed(Pass* pass, uint8_t* text, uint32_t length, uint64_t offset,
                         uint64_t mappedBefore) {
    const SourceLayout layout{0, pass->unitBytes, 0};
    TextBuffer view{nullptr, text, length};
    SourceDamage local;
    ReplaceLoneSurrogates(&view, layout, &local);
    if (local.replaced != 0) pass->damage.Add(local.replaced, offset + local.firstOffset);
    const uint64_t mapped = pass->iso->inputMapping.replaced - mappedBefore;
    if (mapped != 0) {
        // A single-byte source has no U+FFFD of its own: the first is the first undefined
        // byte.
        uint32_t at = 0;
        while (at + 3 <= length && std::memcmp(text + at, kReplacementUTF8, 3) != 0) ++at;
        pass->damage.Add(mapped, offset + SourceOffsetOf(text, at, layout));
    }
}

// Converts, repairs and writes the piece; false when the reader of a pipe left, which ends
// the run at once. After any other failure to write the conversion goes on unwritten, so
// that the damage is told as the run over the whole text tells it.
bool WritePiece(Pass* pass, uint8_t* text, uint32_t length, bool last, uint64_t offset,
                uint32_t* taken) {
    const uint64_t mappedBefore = pass->iso->inputMapping.replaced;
    uint8_t* out = pass->out[pass->turn];
    uint8_t* repair = pass->repair[pass->turn];
    pass->turn ^= 1;
    const ConvertedPiece piece = ConvertPiece(pass->ovix, pass->settings, text, length, last,
                                              out);
    *taken = piece.taken;
    if (piece.failed) {
        pass->conversionFailed = true;
        return true;
    }
    const uint8_t* ready = piece.utf8;
    uint32_t readyLength = piece.length;
    if (pass->unitBytes == 0) {
        // UTF-8 as it stands: the scan carries a character that the edge cuts.
        readyLength = static_cast<uint32_t>(pass->wellFormed->UTF8ScanRepair(
            pass->wellFormed, &pass->scan, reinterpret_cast<const char*>(piece.utf8),
            piece.length, reinterpret_cast<char*>(repair)));
        ready = repair;
    } else {
        MakePieceWellFormed(pass, out, readyLength, offset, mappedBefore);
        ready = out;
    }
    // A failure is told when the destination is closed.
    if (!pass->writer->ready || !pass->writer->progress.complete) return true;
    WriteDestinationText(pass->ovix, pass->writer, reinterpret_cast<const char*>(ready),
                         readyLength);
    return !pass->writer->progress.readerGone;
}

enum class PassEnd { kDone, kReadFailed, kBreak, kWriteFailed };

PassEnd ConvertSource(Pass* pass, SourceStream* source, ChunkWindow* window, uint32_t markLength) {
    RestartWindow(window);
    pass->wellFormed->UTF8ScanBegin(pass->wellFormed, &pass->scan);
    uint64_t offset = markLength;
    uint32_t skip = markLength;
    for (uint32_t taken = 0;;) {
        if (!FillWindow(window, source, taken)) return PassEnd::kReadFailed;
        if (CheckSignal(SIGBREAKF_CTRL_C) != 0) return PassEnd::kBreak;
        const uint32_t mark = skip < window->held ? skip : window->held;
        skip = 0;
        // The text begins behind the mark with zero bytes in front, as when it is held
        // whole: a decoder that meets a stray trail byte first looks back there.
        std::memset(window->buffer.text, 0, mark);
        uint32_t used = 0;
        if (!WritePiece(pass, window->buffer.text + mark, window->held - mark, window->atEnd,
                        offset, &used)) {
            return PassEnd::kWriteFailed;
        }
        if (pass->conversionFailed) return PassEnd::kDone;
        offset += used;
        taken = mark + used;
        if (window->atEnd) return PassEnd::kDone;
    }
}

// Writes what the end of the text adds: a character that the last piece cut, and a unit
// cut short. False when the reader of a pipe left.
bool FinishText(Pass* pass, uint64_t markLength, uint64_t sourceBytes) {
    uint8_t* end = pass->repair[pass->turn];
    uint32_t length = 0;
    if (pass->unitBytes == 0) {
        length = static_cast<uint32_t>(pass->wellFormed->UTF8ScanEnd(
            pass->wellFormed, &pass->scan, reinterpret_cast<char*>(end)));
        if (pass->scan.illFormed != 0) {
            pass->damage.Add(pass->scan.illFormed, markLength + pass->scan.firstIllFormed);
        }
    }
    const uint64_t cut = pass->unitBytes >= 2 ? sourceBytes % pass->unitBytes : 0;
    if (cut != 0) {
        std::memcpy(end + length, kReplacementUTF8, sizeof kReplacementUTF8);
        length += sizeof kReplacementUTF8;
        pass->damage.Add(1, markLength + sourceBytes - cut);
    }
    if (length == 0 || !pass->writer->ready || !pass->writer->progress.complete) return true;
    WriteDestinationText(pass->ovix, pass->writer, reinterpret_cast<const char*>(end), length);
    return !pass->writer->progress.readerGone;
}

// A request to terminate is taken as a break while the run writes: the run ends as it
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

// A destination that holds only part of the text is not left to look like the whole.
void DiscardDestination(DestinationWriter* writer) {
    if (writer->file == nullptr) return;
    StopWriteBehind(&writer->behind);
    Close(writer->file);
    writer->file = nullptr;
    FreeVec(writer->area);
    writer->area = nullptr;
    if (writer->toStandardOutput) return;
    if (DeleteFile(writer->settings.name) != DOSFALSE) {
        Printf("Removed the incomplete destination file \"%s\"!\n", writer->settings.name);
    }
}

}  // namespace

int TranscodeInChunks(const OvixHandle& library, const TranscoderArgs& args, IsoSettings* iso,
                      SourceStream* source, const ChunkSizes& sizes) {
    struct OvixIFace* ovix = library.ovix;
    ChunkWindow window;
    if (!AllocateWindow(&window, sizes.chunk)) {
        TellUnreadable(args, ERROR_NO_FREE_STORE);
        return kTranscoderFailed;
    }
    // A source of a named ISO part is that whatever its content says; only its mark counts.
    const bool markOnly = iso->inputIsoPart != 0 && !args.On(kVerbose);
    SourceVerdict verdict;
    int32_t error = DetectSource(ovix, source, &window, markOnly, &verdict);
    if (error == 0 && !RewindSource(source)) error = ERROR_SEEK_ERROR;
    if (error != 0) {
        ReleaseWindow(&window);
        TellUnreadable(args, error);
        return kTranscoderFailed;
    }
    const EncodingId detected = verdict.encoding;
    const EncodingId type = TellAndOverride(ovix, args, *iso, detected);
    const bool marked = detected >= ENC_UTF8 && detected <= ENC_UTF32BE;
    const uint32_t markLength = marked ? ovix->BOMLength(ovix, detected) : 0;
    // A source whose verdict came before its end is longer than a chunk.
    const uint64_t knownBytes = verdict.lengthKnown ? verdict.length - markLength : UINT64_MAX;

    UTF8Options options;
    options.latin1Hook = iso->InputHook();
    // A character of another ISO part can take three UTF-8 bytes.
    options.latin1Growth = iso->inputIsoPart >= 2 ? 4 : 2;
    options.latin1Name = IsoPartNames[iso->inputIsoPart];
    options.verbose = args.On(kVerbose);
    // The repair after the conversion replaces them.
    options.keepLoneSurrogates = true;
    Pass pass{};
    pass.ovix = ovix;
    pass.wellFormed = library.wellFormed;
    pass.iso = iso;
    pass.settings = ChunkedUTF8{detected, type, options, false,
                                IsUTF32(type) ? MarkUTF32PieceBeyondRange : nullptr};
    pass.unitBytes = UnitBytesOf(ovix, type);

    const uint64_t units = IsUTF16(type) ? knownBytes / 2 : IsUTF32(type) ? knownBytes / 4
                                                                          : knownBytes;
    const uint32_t pieceBytes = sizes.chunk + kCarryRoom;
    const uint64_t converted = ConvertedRoom(pass.settings, pieceBytes);
    const uint64_t largest = converted > pieceBytes ? converted : pieceBytes;
    uint8_t* outs = converted == 0 ? nullptr : static_cast<uint8_t*>(AllocVec(
                                                   static_cast<uint32_t>(2 * converted), MEMF_PUBLIC));
    // The repair writes up to three bytes for each byte, and the end of the text adds two
    // replacements.
    const uint64_t repaired = 3 * (largest + 6);
    uint8_t* repairs = static_cast<uint8_t*>(AllocVec(static_cast<uint32_t>(2 * repaired), MEMF_PUBLIC));
    pass.out[0] = outs;
    pass.out[1] = outs == nullptr ? nullptr : outs + converted;
    pass.repair[0] = repairs;
    pass.repair[1] = repairs == nullptr ? nullptr : repairs + repaired;
    if (units == 0 || repairs == nullptr || (converted != 0 && outs == nullptr)) {
        if (units == 0) {
            SayConversion(type, options);
            if (options.verbose) Printf("Successful transcoding of input file.\n");
        } else {
            Printf("No success upon transcoding input file!\n");
        }
        TellNoUTF8(args);
        FreeVec(repairs);
        FreeVec(outs);
        ReleaseWindow(&window);
        return kTranscoderFailed;
    }

    DestinationSettings destination{args.Text(kTo),   args.On(kUTF8),     args.On(kLatin1),
                                    args.On(kUTF16),  iso->outputIsoPart, iso->OutputHook(),
                                    args.On(kVerbose)};
    DestinationWriter writer;
    const TerminationAsBreak termination;
    OpenDestination(destination, &writer);
    pass.writer = &writer;
    SayConversion(type, options);
    PassEnd end = ConvertSource(&pass, source, &window, markLength);
    if (end == PassEnd::kDone && !pass.conversionFailed &&
        !FinishText(&pass, markLength, window.read - markLength)) {
        end = PassEnd::kWriteFailed;
    }
    // The second pass must read what the first read, or what the file held when it was
    // opened, when the first stopped early.
    const uint64_t expected = verdict.lengthKnown ? verdict.length : source->size;
    const bool changed = end == PassEnd::kDone && window.read != expected;
    // The last piece may still be on its way to the file.
    SettleDestination(&writer);
    FreeVec(repairs);
    FreeVec(outs);
    ReleaseWindow(&window);

    if (pass.conversionFailed || end == PassEnd::kReadFailed || end == PassEnd::kBreak ||
        changed) {
        if (pass.conversionFailed) {
            Printf("No success upon transcoding input file!\n");
            TellNoUTF8(args);
        } else if (end == PassEnd::kReadFailed) {
            TellUnreadable(args, ERROR_SEEK_ERROR);
        } else if (end == PassEnd::kBreak) {
            PrintFault(ERROR_BREAK, nullptr);
        } else {
            Printf("Source file \"%s\" changed while it was read!\n", args.Text(kFrom));
        }
        DiscardDestination(&writer);
        return kTranscoderFailed;
    }
    if (options.verbose) Printf("Successful transcoding of input file.\n");
    TellDamage(args, pass.damage);
    const bool written = CloseDestination(&writer);
    if (!written && !writer.toStandardOutput && writer.progress.writeFailed &&
        DeleteFile(args.Text(kTo)) != DOSFALSE) {
        Printf("Removed the incomplete destination file \"%s\"!\n", args.Text(kTo));
    }
    return FinalVerdict(args, *iso, pass.damage, written);
}
