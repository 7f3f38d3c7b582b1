// The strict check and repair of UTF-8: the plain walk over a piece, which carries a
// character cut at the piece's end into the next one, and the entry points that let a
// level's block check skip what is well-formed first.
#include "library/kernels/validate.h"

#include <algorithm>
#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "library/kernels/byte_planes.h"

namespace ovix::kernels {

namespace {

constexpr uint8_t kReplacementBytes[] = {0xEF, 0xBF, 0xBD};

// Trail bytes that a byte declares as the lead of a well-formed character; 0 for a byte
// that begins none of more than one byte: ASCII, a trail byte, C0 and C1 (whose every
// form is overlong), F5-FF (beyond U+10FFFF, or no form at all).
int StrictTrailsAfter(uint8_t lead) {
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    return lead < 0xF5 ? 3 : 0;
}

struct ByteRange {
    uint8_t low, high;
};

// The byte after a lead: narrower than 80-BF where the whole range would let in an
// overlong form (E0, F0), a surrogate (ED) or a value beyond U+10FFFF (F4). Every later
// trail byte may be any of 80-BF.
ByteRange FirstTrailRange(uint8_t lead) {
    switch (lead) {
        case 0xE0:
            return {0xA0, 0xBF};
        case 0xED:
            return {0x80, 0x9F};
        case 0xF0:
            return {0x90, 0xBF};
        case 0xF4:
            return {0x80, 0x8F};
        default:
            return {0x80, 0xBF};
    }
}

// What the bytes from a non-ASCII byte make: a well-formed character, a maximal
// ill-formed subpart (the lead and the trail bytes that still fitted, or the one byte),
// or a character that needs more bytes than were available.
struct Character {
    size_t length;
    bool wellFormed;
    bool cut;
};

Character ReadCharacter(const uint8_t* p, size_t available) {
    int trails = StrictTrailsAfter(p[0]);
    if (trails == 0) return {1, false, false};
    ByteRange range = FirstTrailRange(p[0]);
    size_t length = 1;
    for (int k = 0; k < trails; ++k, ++length) {
        if (length == available) return {length, false, true};
        if (p[length] < range.low || p[length] > range.high) return {length, false, false};
        range = {0x80, 0xBF};
    }
    return {length, true, false};
}

void NoteIllFormed(UTF8Scan& scan, uint64_t offset) {
    if (scan.illFormed++ == 0) scan.firstIllFormed = offset;
}

// Where a repair writes; a check has no destination and writes nothing.
struct Output {
    uint8_t* dest;
    size_t written;

    void Copy(const uint8_t* from, size_t count) {
        if (dest == nullptr || count == 0) return;
        std::memcpy(dest + written, from, count);
        written += count;
    }
    void Replacement() { Copy(kReplacementBytes, sizeof kReplacementBytes); }
};

// The character the last piece cut, taken on with the bytes from `p`: it ends
// well-formed, breaks (one subpart, from where it began in the last piece), or is still
// cut when the piece ends first. Returns where the walk goes on.
const uint8_t* FinishCutCharacter(UTF8Scan& scan, const uint8_t* p, const uint8_t* end,
                                  Output& output) {
    uint8_t joined[4];
    size_t had = scan.pendingCount;
    size_t taken = std::min<size_t>(sizeof joined - had, static_cast<size_t>(end - p));
    std::memcpy(joined, scan.pending, had);
    std::memcpy(joined + had, p, taken);
    Character c = ReadCharacter(joined, had + taken);
    if (c.cut) {
        std::memcpy(scan.pending, joined, c.length);
        scan.pendingCount = static_cast<uint32_t>(c.length);
        return end;
    }
    // The bytes kept were a well-formed start, so the character reaches into this piece.
    scan.pendingCount = 0;
    if (c.wellFormed) {
        output.Copy(joined, c.length);
    } else {
        NoteIllFormed(scan, scan.offset - had);
        output.Replacement();
    }
    return p + (c.length - had);
}

// The plain walk over one piece. A level's block check goes first, and again once the
// plain code has taken the block it refused, so that damaged text costs one refused
// block per 64 bytes and no more.
size_t Walk(const ValidateKernels& kernels, UTF8Scan& scan, const uint8_t* p, size_t length,
            uint8_t* dest) {
    Output output{dest, 0};
    if (length == 0) return 0;
    const uint8_t* start = p;
    const uint8_t* end = p + length;
    if (scan.pendingCount > 0) p = FinishCutCharacter(scan, p, end, output);
    const uint64_t base = scan.offset;
    scan.offset += length;

    const uint8_t* copied = p;  // the well-formed bytes from here on are not yet written
    const uint8_t* blocksFrom = p;
    while (p < end) {
        if (kernels.wellFormedBlocks != nullptr && p >= blocksFrom) {
            p = kernels.wellFormedBlocks(p, end);
            if (end - p <= kPlaneBlock) blocksFrom = end;
            else blocksFrom = p + kPlaneBlock;
            if (p == end) break;
        }
        if (utf8::IsSingle(*p)) {
            size_t ascii = static_cast<size_t>((blocksFrom > p ? blocksFrom : end) - p);
            p += utf8::AsciiPrefix(p, ascii);
            continue;
        }
        Character c = ReadCharacter(p, static_cast<size_t>(end - p));
        if (c.wellFormed) {
            p += c.length;
            continue;
        }
        output.Copy(copied, static_cast<size_t>(p - copied));
        if (c.cut) {
            std::memcpy(scan.pending, p, c.length);
            scan.pendingCount = static_cast<uint32_t>(c.length);
            return output.written;
        }
        NoteIllFormed(scan, base + static_cast<uint64_t>(p - start));
        output.Replacement();
        p += c.length;
        copied = p;
    }
    output.Copy(copied, static_cast<size_t>(end - copied));
    return output.written;
}

}  // namespace

const ValidateKernels KernelTables<ValidateKernels>::plain = {
    .wellFormedBlocks = nullptr,
};

void CheckUTF8Piece(KernelLevel level, UTF8Scan& scan, const uint8_t* p, size_t length) {
    Walk(KernelsFor<ValidateKernels>(level), scan, p, length, nullptr);
}

size_t RepairUTF8Piece(KernelLevel level, UTF8Scan& scan, const uint8_t* p, size_t length,
                       uint8_t* dest) {
    return Walk(KernelsFor<ValidateKernels>(level), scan, p, length, dest);
}

size_t EndUTF8Scan(UTF8Scan& scan, uint8_t* dest) {
    if (scan.pendingCount == 0) return 0;
    NoteIllFormed(scan, scan.offset - scan.pendingCount);
    scan.pendingCount = 0;
    Output output{dest, 0};
    output.Replacement();
    return output.written;
}

}  // namespace ovix::kernels
