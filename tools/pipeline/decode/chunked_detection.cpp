// DetectEncoding reads a text as UTF-8 one character at a time and keeps three facts:
// whether it met damage, a character above 0x7F, a sequence of more than one byte. Each
// fact over the whole text is the fact over any piece of it, so long as each piece
// begins where the whole reading would begin a character. The library is asked about each
// piece with four ASCII letters in front: they add nothing to the facts and keep the
// piece from being taken for a byte order mark or for a text too short to judge.
#include "tools/pipeline/decode/chunked_detection.h"

#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "tools/pipeline/encoding_facts.h"

namespace {

using ovix::utf8::IsTrail;
using ovix::utf8::IsValidLead;
using ovix::utf8::TrailBytesAfter;

constexpr uint32_t kFront = 4;
// Adds nothing to what the library learns of the piece behind it.
constexpr uint8_t kNeutralFront[kFront] = {'A', 'A', 'A', 'A'};
// A stray trail byte: damage for sure, so the verdict tells whether a character above
// 0x7F was met (ENC_UNKNOWN) or not (ENC_LATIN1_GUESSED).
constexpr uint8_t kDamagedFront[kFront] = {0x80, 'A', 'A', 'A'};

// The library's verdict over the piece with `front` put before it.
EncodingId DetectWithFront(struct OvixIFace* ovix, uint8_t* text, uint32_t length,
                           const uint8_t (&front)[kFront]) {
    uint8_t saved[kFront];
    std::memcpy(saved, text - kFront, kFront);
    std::memcpy(text - kFront, front, kFront);
    const EncodingId verdict = ovix->DetectEncoding(ovix, text - kFront, text + length);
    std::memcpy(text - kFront, saved, kFront);
    return verdict;
}

// Whether the reading of the text, standing at a character start somewhere before `at`,
// can step over `at`: only a valid lead byte no more than 3 bytes before it, with nothing
// but trail bytes between, whose sequence would reach `at` or beyond, takes it there (a
// byte that breaks a sequence is passed along with it).
bool ReadingMayStepOver(const uint8_t* text, uint32_t at) {
    for (uint32_t back = 1; back <= 3 && back <= at; ++back) {
        const uint8_t byte = text[at - back];
        if (IsTrail(byte)) continue;
        return IsValidLead(byte) && TrailBytesAfter(byte) >= back;
    }
    return false;
}

// The last place among the piece's last few where the whole reading stands between
// characters; 0 when the bytes alone cannot show one.
uint32_t CutByBytes(const uint8_t* text, uint32_t length) {
    for (uint32_t at = length; at > 0 && at + 4 >= length; --at) {
        if (!ReadingMayStepOver(text, at)) return at;
    }
    return 0;
}

// Text such as a long run of lead bytes: the reading is followed from the piece's start,
// where it stands between characters, as far as whole steps go inside the piece.
uint32_t CutByReading(struct OvixIFace* ovix, const uint8_t* text, uint32_t length) {
    const char* start = reinterpret_cast<const char*>(text);
    const char* position = start;
    for (;;) {
        CodePoint ignored;
        const char* next = ovix->UTF8DecodeChar(ovix, position, &ignored);
        if (next <= position || next > start + length) break;
        position = next;
    }
    return static_cast<uint32_t>(position - start);
}

}  // namespace

bool DetectionSettled(const DetectionProgress& progress) {
    return progress.marked || (progress.damaged && progress.nonAscii);
}

uint32_t DetectPiece(struct OvixIFace* ovix, DetectionProgress* progress, uint8_t* text,
                     uint32_t length, bool last) {
    if (progress->offset == 0) {
        if (last) {
            // The whole text in one piece: the library judges it as it stands.
            progress->marked = true;
            progress->mark = ovix->DetectEncoding(ovix, text, text + length);
            progress->offset = length;
            return length;
        }
        // Only the first four bytes tell a mark, and a text longer than them is judged by
        // its mark alone when it has one.
        const EncodingId mark = ovix->DetectEncoding(ovix, text, text + kFront);
        if (HasByteOrderMark(mark)) {
            progress->marked = true;
            progress->mark = mark;
        }
    }
    uint32_t taken = length;
    if (!last) {
        taken = CutByBytes(text, length);
        if (taken == 0) taken = CutByReading(ovix, text, length);
    }
    progress->offset += taken;
    if (DetectionSettled(*progress) || taken == 0) return taken;
    switch (DetectWithFront(ovix, text, taken, kNeutralFront)) {
        case ENC_UNKNOWN:
            progress->damaged = true;
            progress->nonAscii = true;
            break;
        case ENC_LATIN1_GUESSED:
            progress->damaged = true;
            break;
        case ENC_UTF8_GUESSED:
            progress->multiByte = true;
            // Undamaged sequences of more than one byte may all be overlong forms of ASCII.
            if (!progress->nonAscii &&
                DetectWithFront(ovix, text, taken, kDamagedFront) == ENC_UNKNOWN) {
                progress->nonAscii = true;
            }
            break;
        default:
            break;
    }
    return taken;
}

EncodingId DetectionVerdict(const DetectionProgress& progress) {
    if (progress.marked) return progress.mark;
    if (progress.damaged) return progress.nonAscii ? ENC_UNKNOWN : ENC_LATIN1_GUESSED;
    return progress.multiByte ? ENC_UTF8_GUESSED : ENC_ASCII_GUESSED;
}
