#include "tools/pipeline/decode/decode_stage.h"

#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "tools/pipeline/decode/converted_damage.h"
#include "tools/pipeline/decode/decoder_walk.h"
#include "tools/pipeline/encoding_facts.h"

namespace {

// A run of this many trail bytes holds a stray one however it began.
constexpr uint32_t kTrailRun = 5;
// Damaged UTF-8 is repaired this many bytes at a time: the library wants room for three
// bytes out per byte in, and a whole text's worth of that could pass 32-bit sizes.
constexpr uint32_t kRepairStep = 64 * 1024;

bool Refuses(const DecodeStage& stage) {
    return stage.settings.damage == DamagePolicy::kReplaceUnlessRefused;
}

// Where a piece of UTF-8 that is not the last is cut: before a byte that is no trail
// byte, found among the last few before `limit`. Both the strict reading and the
// decoder's stand between characters there, so the next piece begins clean. Where those
// bytes are all trail bytes, each of them is damage of its own, and the cut may fall
// between them.
uint32_t CutBeforeCharacter(const uint8_t* text, uint32_t limit) {
    for (uint32_t back = 0; back < kTrailRun && back <= limit; ++back) {
        if (!ovix::utf8::IsTrail(text[limit - back])) return limit - back;
    }
    return limit;
}

// The bytes of the piece taken now: whole units, a UTF-16 high surrogate waiting for its
// partner, UTF-8 held back from the end as far as a decoder may read.
uint32_t TakenOf(const DecodeStage& stage, const SourcePiece& piece) {
    if (piece.last) return piece.length;
    const EncodingId type = stage.settings.type;
    uint32_t taken = piece.length;
    if (IsUTF16(type) && taken >= 2) {
        uint16_t unit;
        std::memcpy(&unit, piece.text + taken - 2, sizeof unit);
        if (IsHighSurrogate(unit)) taken -= 2;
        return taken;
    }
    if (stage.settings.target == DecodeTarget::kUTF8 && IsTakenAsUTF8(type)) {
        return taken > kDecoderReach ? CutBeforeCharacter(piece.text, taken - kDecoderReach) : 0;
    }
    return taken;
}

// The stage's next output buffer, with room for `bytes` and the zeros behind them.
uint8_t* OutputRoom(DecodeStage* stage, uint64_t bytes) {
    TextBuffer& out = stage->out[stage->turn];
    uint64_t& room = stage->outRoom[stage->turn];
    const uint64_t needed = bytes + kTrailingZeros;
    if (out.block == nullptr || room < needed) {
        ReleaseText(&out);
        out = AllocateWorkText(needed);
        room = out.block != nullptr ? needed : 0;
        if (out.block == nullptr) return nullptr;
    }
    stage->turn ^= 1;
    return out.text;
}

struct Converted {
    Status status;
    uint8_t* text;
    uint32_t length;
};

// Units or single bytes to UTF-8, in the stage's next output buffer.
Converted Convert(DecodeStage* stage, uint8_t* text, uint32_t taken) {
    struct OvixIFace* ovix = stage->ovix;
    const DecodeSettings& settings = stage->settings;
    const EncodingId type = settings.type;
    // A unit gives at most three bytes (a pair four for two units), a single byte what the
    // map allows; 3 more for the U+FFFD of a unit cut short at the end.
    const uint64_t room = (IsUTF16(type)   ? uint64_t{taken} / 2 * 3
                           : IsUTF32(type) ? uint64_t{taken}
                                           : uint64_t{taken} * settings.latin1Growth) +
                          kTrailingZeros;
    uint8_t* out = OutputRoom(stage, room + kReplacementBytes);
    if (out == nullptr) return {Status::kNoMemory, nullptr, 0};
    auto* dest = reinterpret_cast<char*>(out);
    const auto capacity = static_cast<uint32_t>(room);
    int32_t written = 0;
    if (IsUTF16(type)) {
        auto* units = reinterpret_cast<const uint16_t*>(text);
        const uint32_t count = taken / 2;
        if (Refuses(*stage)) {
            const uint16_t* stop = nullptr;
            written = ovix->UTF16ToUTF8(ovix, units, count, dest, capacity, &stop);
            if (written >= 0 && stop != units + count) written = -1;
        } else {
            written = UTF16ToUTF8KeepingLoneSurrogates(ovix, units, count, dest, capacity);
        }
    } else if (IsUTF32(type)) {
        MarkUTF32BeyondRange(text, taken);
        written = ovix->UTF32ToUTF8(ovix, reinterpret_cast<const uint32_t*>(text), taken / 4,
                                    dest, capacity, nullptr);
    } else {
        written = ovix->Latin1ToUTF8(ovix, text, taken, dest, capacity, settings.latin1Hook);
    }
    if (written < 0) return {Status::kConversionFailed, nullptr, 0};
    return {Status::kGoing, out, static_cast<uint32_t>(written)};
}

// The UTF-8 text with every ill-formed part replaced, in the stage's next output buffer;
// `repaired` learns its length.
uint8_t* Repair(DecodeStage* stage, const uint8_t* text, uint32_t length, uint64_t illFormed,
                uint32_t* repaired) {
    // A part of one byte grows by two, longer ones by less; the library wants room for a
    // whole step of three bytes per byte behind what is written.
    const uint64_t room =
        uint64_t{length} + 2 * illFormed + kReplacementBytes * (uint64_t{kRepairStep} + 3);
    uint8_t* out = OutputRoom(stage, room);
    if (out == nullptr) return nullptr;
    struct OvixWellFormedIFace* wellFormed = stage->wellFormed;
    struct UTF8Scan scan;
    wellFormed->UTF8ScanBegin(wellFormed, &scan);
    auto* dest = reinterpret_cast<char*>(out);
    const auto* bytes = reinterpret_cast<const char*>(text);
    uint64_t written = 0;
    for (uint32_t at = 0; at < length; at += kRepairStep) {
        const uint32_t step = length - at < kRepairStep ? length - at : kRepairStep;
        written += wellFormed->UTF8ScanRepair(wellFormed, &scan, bytes + at, step, dest + written);
    }
    written += wellFormed->UTF8ScanEnd(wellFormed, &scan, dest + written);
    std::memset(out + written, 0, kTrailingZeros);
    *repaired = static_cast<uint32_t>(written);
    return out;
}

// The text ends at its first zero byte, when the settings say so: its length up to there.
uint32_t UpToZero(const DecodeStage& stage, const uint8_t* text, uint32_t length, bool* zero) {
    *zero = false;
    if (!stage.settings.endAtZero) return length;
    const void* found = std::memchr(text, 0, length);
    if (found == nullptr) return length;
    *zero = true;
    return static_cast<uint32_t>(static_cast<const uint8_t*>(found) - text);
}

// UTF-8 as the source holds it: handed on where it stands when it is whole, repaired
// otherwise.
StageAnswer TakeUTF8(DecodeStage* stage, const SourcePiece& piece, uint32_t taken,
                     DecodedPiece* decoded) {
    bool zero = false;
    const uint32_t length = UpToZero(*stage, piece.text, taken, &zero);
    StageAnswer answer = Answer(zero || piece.last ? Status::kEnded : Status::kGoing, taken);
    *decoded = DecodedPiece{piece.text, length, zero || piece.last};
    uint64_t first = UINT64_MAX;
    const uint64_t illFormed = stage->wellFormed->UTF8CountIllFormed(
        stage->wellFormed, reinterpret_cast<const char*>(piece.text), length, &first);
    if (illFormed == 0) {
        answer.written = length;
        return answer;
    }
    if (Refuses(*stage) &&
        !DecoderWalksThrough(stage->ovix, stage->wellFormed, piece.text, length, first)) {
        return Answer(Status::kUndecodable, taken);
    }
    uint32_t repaired = 0;
    uint8_t* out = Repair(stage, piece.text, length, illFormed, &repaired);
    if (out == nullptr) return Answer(Status::kNoMemory, taken);
    *decoded = DecodedPiece{out, repaired, decoded->last};
    answer.written = repaired;
    answer.damage.Add(illFormed, stage->mark + stage->taken + first);
    return answer;
}

// Units or single bytes: converted, their lone surrogates and undefined bytes replaced,
// and a unit that the source's end cuts short made one U+FFFD more.
StageAnswer TakeUnits(DecodeStage* stage, const SourcePiece& piece, uint32_t taken,
                      DecodedPiece* decoded) {
    const uint64_t mappedBefore =
        stage->settings.hookReplaced != nullptr ? *stage->settings.hookReplaced : 0;
    const Converted converted = Convert(stage, piece.text, taken);
    if (converted.status != Status::kGoing) return Answer(converted.status, taken);
    const uint32_t unitBytes = UnitBytes(stage->settings.type);
    const uint64_t base = stage->mark + stage->taken;
    bool zero = false;
    uint32_t length = UpToZero(*stage, converted.text, converted.length, &zero);
    // Behind a zero met before, a UTF-16 source is only checked for a refused surrogate.
    if (stage->ended) length = 0;
    StageAnswer answer = Answer(piece.last ? Status::kEnded : Status::kGoing, taken);
    // Only units of 16 or 32 bits can be a lone surrogate.
    if (unitBytes >= 2) {
        const Damage lone = ReplaceLoneSurrogates(converted.text, length, unitBytes);
        answer.damage.Add(lone.count, base + lone.firstOffset);
    }
    const uint64_t mapped =
        stage->settings.hookReplaced != nullptr ? *stage->settings.hookReplaced - mappedBefore : 0;
    if (mapped != 0 && length != 0) {
        const uint32_t at = FirstReplacement(converted.text, length);
        answer.damage.Add(mapped, base + SourceOffsetOf(converted.text, at, unitBytes));
    }
    const uint32_t cut = piece.last ? piece.length % unitBytes : 0;
    if (cut != 0 && !zero && !stage->ended) {
        std::memcpy(converted.text + length, kReplacementUTF8, kReplacementBytes);
        length += kReplacementBytes;
        answer.damage.Add(1, base + piece.length - cut);
    }
    std::memset(converted.text + length, 0, kTrailingZeros);
    *decoded = DecodedPiece{converted.text, length, piece.last || zero};
    answer.written = length;
    if (zero) {
        stage->ended = true;
        // Only UTF-16 can fail behind the end of the text.
        if (!IsUTF16(stage->settings.type) || !Refuses(*stage)) answer.status = Status::kEnded;
    }
    return answer;
}

}  // namespace

void StartDecoding(DecodeStage* stage, struct OvixIFace* ovix,
                   struct OvixWellFormedIFace* wellFormed, const DecodeSettings& settings) {
    *stage = DecodeStage{};
    stage->ovix = ovix;
    stage->wellFormed = wellFormed;
    stage->settings = settings;
    stage->mark = ovix->BOMLength(ovix, settings.detected);
}

void StopDecoding(DecodeStage* stage) {
    for (TextBuffer& out : stage->out) ReleaseText(&out);
    stage->outRoom[0] = stage->outRoom[1] = 0;
}

StageAnswer DecodePiece(DecodeStage* stage, const SourcePiece& piece, DecodedPiece* decoded) {
    *decoded = DecodedPiece{};
    if (stage->first && stage->settings.target == DecodeTarget::kUTF8) {
        // The text begins behind the mark with zero bytes in front, as a text without a
        // mark does: a decoder that meets a stray trail byte first looks back there.
        std::memset(piece.text - stage->mark, 0, stage->mark);
    }
    stage->first = false;
    const uint32_t taken = TakenOf(*stage, piece);
    StageAnswer answer;
    if (stage->settings.target == DecodeTarget::kUnits) {
        *decoded = DecodedPiece{piece.text, taken, piece.last};
        answer = Answer(piece.last ? Status::kEnded : Status::kGoing, taken, taken);
    } else if (IsTakenAsUTF8(stage->settings.type)) {
        answer = TakeUTF8(stage, piece, taken, decoded);
    } else {
        answer = TakeUnits(stage, piece, taken, decoded);
    }
    stage->taken += taken;
    return answer;
}
