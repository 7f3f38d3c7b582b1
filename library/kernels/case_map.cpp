// Case conversion that keeps lengths: a character at a time through the property table,
// with a level's ASCII runs taken in blocks.
#include "library/kernels/case_map.h"

#include "library/chars/case_word.h"
#include "library/codec/utf8_bytes.h"

namespace ovix::kernels {

namespace {

using ovix::utf8::IsTrail;

// A well-formed character of 2 to 4 bytes at `p`, whose first byte is not ASCII: its
// code point and length, or length 0. A byte is read only after the one before it has
// proved a trail byte, so nothing past a terminator is read.
struct Decoded {
    uint32_t value;
    uint32_t length;
};

inline Decoded DecodeWellFormed(const uint8_t* p) {
    const uint32_t lead = p[0];
    if (lead < 0xC2 || lead > 0xF4 || !IsTrail(p[1])) return {0, 0};
    const uint32_t t1 = p[1] & 0x3Fu;
    if (lead < 0xE0) return {(lead & 0x1Fu) << 6 | t1, 2};
    if (!IsTrail(p[2])) return {0, 0};
    const uint32_t t2 = p[2] & 0x3Fu;
    if (lead < 0xF0) {
        uint32_t value = (lead & 0x0Fu) << 12 | t1 << 6 | t2;
        bool surrogate = value >= 0xD800 && value <= 0xDFFF;
        return value < 0x800 || surrogate ? Decoded{0, 0} : Decoded{value, 3};
    }
    if (!IsTrail(p[3])) return {0, 0};
    uint32_t value = (lead & 0x07u) << 18 | t1 << 12 | t2 << 6 | (p[3] & 0x3Fu);
    return value < 0x10000 || value > 0x10FFFF ? Decoded{0, 0} : Decoded{value, 4};
}

// Writes the form of `value`, `length` bytes long, over the old one.
inline void Encode(uint8_t* p, uint32_t value, uint32_t length) {
    switch (length) {
        case 2:
            p[0] = static_cast<uint8_t>(0xC0 | value >> 6);
            p[1] = static_cast<uint8_t>(0x80 | (value & 0x3F));
            break;
        case 3:
            p[0] = static_cast<uint8_t>(0xE0 | value >> 12);
            p[1] = static_cast<uint8_t>(0x80 | (value >> 6 & 0x3F));
            p[2] = static_cast<uint8_t>(0x80 | (value & 0x3F));
            break;
        default:
            p[0] = static_cast<uint8_t>(0xF0 | value >> 18);
            p[1] = static_cast<uint8_t>(0x80 | (value >> 12 & 0x3F));
            p[2] = static_cast<uint8_t>(0x80 | (value >> 6 & 0x3F));
            p[3] = static_cast<uint8_t>(0x80 | (value & 0x3F));
            break;
    }
}

inline uint32_t WordOf(const CasePropertyTable& table, uint32_t cp) {
    return table.words[table.pages[table.pageIndex[cp >> 8]][cp & 0xFF]];
}

// The partner a character gets, and for title case the word start the next one gets.
inline uint32_t Partner(const CasePropertyTable& table, CaseTarget target, uint32_t cp,
                        bool* wordStart) {
    const uint32_t word = WordOf(table, cp);
    const auto value = static_cast<int32_t>(cp);
    switch (target) {
        case CaseTarget::Upper:
            return static_cast<uint32_t>(UpperFromWord(value, word));
        case CaseTarget::Lower:
            return static_cast<uint32_t>(LowerFromWord(value, word));
        case CaseTarget::Title:
            break;
    }
    const int32_t partner =
        *wordStart ? WordStartFromWord(value, word) : LowerFromWord(value, word);
    *wordStart = WordStartsAfter(word);
    return static_cast<uint32_t>(partner);
}

// The character that ends the `taken` bytes from `at`, all of whole well-formed
// characters: its lead lies at most three bytes back.
inline uint32_t LastCharacter(const uint8_t* at, size_t taken) {
    const uint8_t* p = at + taken - 1;
    while (IsTrail(*p)) --p;
    return *p < 0x80 ? *p : DecodeWellFormed(p).value;
}

// ASCII taken here, a byte at a time, before the block function is asked: text of other
// scripts has short runs of it between words, too short to pay for the call.
constexpr size_t kInlineAscii = 16;

// The run, made once for each target: upper- and lowercasing carry none of title case's
// word starts, and each keeps its table and its letter range in registers.
template <CaseTarget target>
void RunCase(KernelLevel level, const CasePropertyTable& table, CaseProgress& progress) {
    const CaseMapKernels& kernels = KernelsFor<CaseMapKernels>(level);
    constexpr bool title = target == CaseTarget::Title;
    auto asciiRun = kernels.asciiRun;
    auto asciiTitleRun = kernels.asciiTitleRun;
    auto caselessRun = kernels.caselessRun;
    // Title case reads the lowercase forms too, where no word starts.
    const uint32_t* twoByte = level == KernelLevel::Scalar  ? nullptr
                              : target == CaseTarget::Upper ? table.twoByteUpper
                                                            : table.twoByteLower;
    uint8_t* p = progress.at;
    uint32_t left = progress.left;
    int32_t status = progress.status;
    bool wordStart = progress.wordStart;
    while (left > 0) {
        const uint8_t lead = *p;
        if (lead < 0x80) {
            if (lead == 0) break;
            if (asciiRun != nullptr) {
                bool changed = false;
                // The word start goes through a copy: with its own address handed to the
                // block function it would live in memory, and every character waits on it.
                bool start = wordStart;
                const size_t inlineLimit = left < kInlineAscii ? left : kInlineAscii;
                size_t taken = title ? TitleAsciiBytes(p, inlineLimit, &start, &changed)
                                     : ConvertAsciiBytes(p, inlineLimit, FirstToChange(target),
                                                         &changed);
                if (taken == kInlineAscii && p[taken] != 0 && p[taken] < 0x80 && left > taken) {
                    taken += title ? asciiTitleRun(p + taken, left - taken, &start, &changed)
                                   : asciiRun(p + taken, left - taken, target, &changed);
                }
                wordStart = start;
                p += taken;
                left -= static_cast<uint32_t>(taken);
                if (changed) status = 1;
                continue;
            }
            // A refused character must meet the word start it came with.
            bool after = wordStart;
            const uint32_t partner = Partner(table, target, lead, &after);
            if (partner != lead) {
                if (partner >= 0x80) break;
                *p = static_cast<uint8_t>(partner);
                status = 1;
            }
            wordStart = after;
            ++p;
            --left;
            continue;
        }
        if (caselessRun != nullptr && CaselessLead(lead)) {
            uint32_t characters = 0;
            size_t taken = caselessRun(p, left, &characters);
            if (taken != 0) {
                // None of them changes; only the last decides whether a word starts.
                if (title) {
                    wordStart = WordStartsAfter(WordOf(table, LastCharacter(p, taken)));
                }
                p += taken;
                left -= characters;
                continue;
            }
        }
        if (twoByte != nullptr && lead >= 0xC2 && lead < 0xE0) {
            // A two-byte form: its partner in one read, kept where it has two bytes too.
            const uint8_t trail = p[1];
            if (!IsTrail(trail)) break;
            const uint32_t value = (lead & 0x1Fu) << 6 | (trail & 0x3Fu);
            const uint32_t partner =
                title && wordStart ? table.twoByteTitle[value] : twoByte[value];
            if (partner != value) {
                if (partner < 0x80 || partner >= 0x800) break;
                p[0] = static_cast<uint8_t>(0xC0 | partner >> 6);
                p[1] = static_cast<uint8_t>(0x80 | (partner & 0x3F));
                status = 2;
            }
            if (title) wordStart = (table.twoByteWordStarts[value >> 6] >> (value & 63) & 1) != 0;
            p += 2;
            --left;
            continue;
        }
        const Decoded read = DecodeWellFormed(p);
        if (read.length == 0) break;
        bool after = wordStart;
        const uint32_t partner = Partner(table, target, read.value, &after);
        if (partner != read.value) {
            if (ovix::utf8::EncodedLength(partner) != read.length) break;
            Encode(p, partner, read.length);
            status = static_cast<int32_t>(read.length);
        }
        wordStart = after;
        p += read.length;
        --left;
    }
    progress.at = p;
    progress.left = left;
    progress.status = status;
    progress.wordStart = wordStart;
}

}  // namespace

void ConvertCaseRun(KernelLevel level, const CasePropertyTable& table, CaseTarget target,
                    CaseProgress& progress) {
    switch (target) {
        case CaseTarget::Upper:
            RunCase<CaseTarget::Upper>(level, table, progress);
            break;
        case CaseTarget::Lower:
            RunCase<CaseTarget::Lower>(level, table, progress);
            break;
        case CaseTarget::Title:
            RunCase<CaseTarget::Title>(level, table, progress);
            break;
    }
}

// The Scalar level reads every character's partner from the table, ASCII included.
const CaseMapKernels KernelTables<CaseMapKernels>::plain = {
    .asciiRun = nullptr,
    .asciiTitleRun = nullptr,
    .caselessRun = nullptr,
};

}  // namespace ovix::kernels
