// Whole-buffer conversion between Latin-1, UTF-8, UTF-16 and UTF-32 in machine order:
// the plain per-character code, with block kernels taking the runs they can between
// characters when the level has them.
#include "library/kernels/transcode.h"

#include <algorithm>
#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "library/kernels/compare.h"

namespace ovix::kernels {

namespace {

using namespace ovix::utf8;

size_t Smaller(ptrdiff_t remaining, uint32_t room) {
    return std::min(static_cast<size_t>(remaining), static_cast<size_t>(room));
}

// The encoders' output: a byte that finds it full is dropped and remembered, and the
// caller goes on reading its input. Bytes go out one at a time, after the value has been
// read, so a UTF-32 source may also be the destination.
class UTF8Output {
public:
    UTF8Output(char* dest, uint32_t size) : dest_(reinterpret_cast<uint8_t*>(dest)), size_(size) {}

    uint32_t Room() const { return size_ - written_; }
    uint8_t* Cursor() const { return dest_ + written_; }
    void Advance(size_t count) { written_ += static_cast<uint32_t>(count); }

    void Put(uint32_t value) {
        if (value > kLastCodePoint) value = kReplacement;
        if (value < 0x80) {
            Byte(value);
            return;
        }
        unsigned shift = value < 0x800 ? 6 : value < 0x10000 ? 12 : 18;
        uint32_t prefix = shift == 6 ? 0xC0 : shift == 12 ? 0xE0 : 0xF0;
        Byte(prefix | value >> shift);
        while (shift > 0) {
            shift -= 6;
            Byte(0x80 | (value >> shift & 0x3F));
        }
    }

    void CopyAscii(const uint8_t* ascii, size_t count) {  // count <= Room()
        std::memcpy(dest_ + written_, ascii, count);
        written_ += static_cast<uint32_t>(count);
    }

    int32_t Result() const { return dropped_ ? -1 : static_cast<int32_t>(written_); }

private:
    void Byte(uint32_t byte) {
        if (written_ < size_) {
            dest_[written_++] = static_cast<uint8_t>(byte);
        } else {
            dropped_ = true;
        }
    }

    uint8_t* dest_;
    uint32_t size_;
    uint32_t written_ = 0;
    bool dropped_ = false;
};

// Where a UTF-8 decoder puts its characters: units counted against the output size.
template <typename Unit>
class UnitOutput {
public:
    using UnitType = Unit;

    UnitOutput(Unit* dest, uint32_t size) : dest_(dest), size_(size) {}

    uint32_t Room() const { return size_ - count_; }
    uint32_t Count() const { return count_; }
    Unit* Cursor() const { return dest_ + count_; }
    void Advance(size_t count) { count_ += static_cast<uint32_t>(count); }

    void CopyAscii(const uint8_t* ascii, size_t count) {  // count <= Room()
        std::copy(ascii, ascii + count, dest_ + count_);
        count_ += static_cast<uint32_t>(count);
    }

protected:
    void Push(uint32_t unit) { dest_[count_++] = static_cast<Unit>(unit); }

private:
    Unit* dest_;
    uint32_t size_;
    uint32_t count_ = 0;
};

// What the three UTF-8 decoders do differently: how a character is written and which
// error a full output met among the trail bytes, or a broken sequence, reports.
class Latin1Sink : public UnitOutput<uint8_t> {
public:
    static constexpr bool kFullAmongTrails = false;
    static constexpr int32_t kFullAmongTrailsError = 0;
    static constexpr int32_t kBrokenError = -2;
    static constexpr uint32_t kUnitBytes = 1;

    Latin1Sink(uint8_t* dest, uint32_t size, CharacterMap map)
        : UnitOutput(dest, size), map_(map) {}

    // The hook sees every character of 0x80 and above, even one that then finds no room.
    bool Put(uint32_t value) {
        if (value >= 0x80 && map_.call) value = map_.call(map_.hook, value);
        if (Room() < 1) return false;
        Push(value <= 0xFF ? value : 0xBF);
        return true;
    }

private:
    CharacterMap map_;
};

class UTF16Sink : public UnitOutput<uint16_t> {
public:
    static constexpr bool kFullAmongTrails = true;
    static constexpr int32_t kFullAmongTrailsError = -1;
    static constexpr int32_t kBrokenError = -2;
    static constexpr uint32_t kUnitBytes = 2;

    using UnitOutput::UnitOutput;

    bool Put(uint32_t value) {
        if (value > kLastCodePoint) value = kReplacement;
        if (value < 0x10000) {
            if (Room() < 1) return false;
            Push(value);
            return true;
        }
        if (Room() < 2) return false;
        value -= 0x10000;
        Push(0xD800 + (value >> 10));
        Push(0xDC00 + (value & 0x3FF));
        return true;
    }
};

class UTF32Sink : public UnitOutput<uint32_t> {
public:
    static constexpr bool kFullAmongTrails = true;
    static constexpr int32_t kFullAmongTrailsError = -2;
    static constexpr int32_t kBrokenError = -3;
    static constexpr uint32_t kUnitBytes = 4;

    using UnitOutput::UnitOutput;

    bool Put(uint32_t value) {
        if (Room() < 1) return false;
        Push(value > kLastCodePoint ? kReplacement : value);
        return true;
    }
};

constexpr int32_t kCutOffOrFull = -1;  // also: resynchronisation failed
constexpr int32_t kTrailAtStart = -2;
constexpr int32_t kInvalidLeadByte = -3;

// A kernel that stops after a short run will likely stop again soon, in text dense with
// characters it leaves to the plain code: the plain code then takes a stretch on its own
// before the kernel is tried again, a longer one after each further short run.
class Pacing {
public:
    explicit Pacing(const void* start) : retry_(Address(start)) {}
    bool Ready(const void* p) const { return Address(p) >= retry_; }
    // Where the plain code stops to try the kernel again; it always takes one character.
    template <typename Unit>
    const Unit* PlainUntil(const Unit* p, const Unit* end) const {
        if (retry_ <= Address(p)) return p;
        size_t units = (retry_ - Address(p) + sizeof(Unit) - 1) / sizeof(Unit);
        return units < static_cast<size_t>(end - p) ? p + units : end;
    }
    void Ran(const void* from, const void* to) {
        if (Address(to) - Address(from) >= kShortRun) {
            stretch_ = kFirstStretch;
            return;
        }
        retry_ = Address(to) + stretch_;
        if (stretch_ < kLastStretch) stretch_ *= 2;
    }

private:
    static constexpr uintptr_t kShortRun = 32;  // bytes, as all three below
    static constexpr uintptr_t kFirstStretch = 64;
    static constexpr uintptr_t kLastStretch = 4096;
    static uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
    uintptr_t retry_;
    uintptr_t stretch_ = kFirstStretch;
};

template <typename Unit>
using DecodeBlock = size_t (*)(const uint8_t*, size_t, Unit*, size_t, size_t*);

// Stops at the first error, keeping what was written and leaving `stopOut` alone. Input
// that ends inside a character reports -1, as a full output does: the caller can shorten
// the input to the last whole character or supply the rest. A block kernel only ever
// takes whole characters that fit, so every error and full output is met here.
template <typename Sink>
int32_t DecodeUTF8(const char* source, uint32_t sourceLength, Sink& sink, const char** stopOut,
                   DecodeBlock<typename Sink::UnitType> block) {
    if (sourceLength == 0) {
        if (stopOut) *stopOut = source;
        return 0;
    }
    const uint8_t* end = Bytes(source) + sourceLength;
    Resynchronised start = Resynchronise(Bytes(source), end);
    if (!start.found) return kCutOffOrFull;
    const uint8_t* p = start.position;
    Pacing pacing(p);
    while (p < end) {
        if (block != nullptr && pacing.Ready(p)) {
            size_t written = 0;
            const uint8_t* from = p;
            p += block(p, static_cast<size_t>(end - p), sink.Cursor(), sink.Room(), &written);
            sink.Advance(written);
            pacing.Ran(from, p);
            if (p == end) break;
        }
        const uint8_t* plainEnd = block != nullptr ? pacing.PlainUntil(p, end) : end;
        do {
            uint8_t lead = *p;
            if (IsSingle(lead)) {
                size_t run = AsciiPrefix(p, Smaller(end - p, sink.Room()));
                if (run > 0) {
                    sink.CopyAscii(p, run);
                    p += run;
                    continue;
                }
            }
            ++p;
            uint32_t value = lead;
            if (!IsSingle(lead)) {
                if (IsTrail(lead)) return kTrailAtStart;
                if (!IsValidLead(lead)) return kInvalidLeadByte;
                value = LeadBits(lead);
                for (unsigned n = TrailBytesAfter(lead); n > 0; --n, ++p) {
                    if (Sink::kFullAmongTrails && sink.Room() == 0) {
                        return Sink::kFullAmongTrailsError;
                    }
                    if (p == end) return kCutOffOrFull;
                    if (!IsTrail(*p)) return Sink::kBrokenError;
                    value = AddTrail(value, *p);
                }
            }
            if (!sink.Put(value)) return kCutOffOrFull;
        } while (p < plainEnd);
    }
    if (stopOut) *stopOut = Text(p);
    return static_cast<int32_t>(sink.Count() * Sink::kUnitBytes);
}

// Runs an encoder's block kernel from `p`, when the level has one and the output is not
// yet full, and moves both sides on by what it converted.
template <typename Unit>
const Unit* EncodeBlock(size_t (*block)(const Unit*, size_t, uint8_t*, size_t, size_t*),
                        const Unit* p, const Unit* end, UTF8Output& out, Pacing& pacing) {
    if (block == nullptr || out.Room() == 0 || !pacing.Ready(p)) return p;
    size_t written = 0;
    const Unit* from = p;
    p += block(p, static_cast<size_t>(end - p), out.Cursor(), out.Room(), &written);
    out.Advance(written);
    pacing.Ran(from, p);
    return p;
}

}  // namespace

namespace {

// With a hook, which sees each character beyond ASCII on its own and in order, the text is
// the ASCII runs between those characters. In Western text the runs are a few dozen
// bytes: a word of them is looked at in place, and only a longer run goes to the run
// kernel, so that neither short runs pay for a call nor long ones for bytes one by one.
int32_t Latin1ToUTF8Mapped(KernelLevel level, const uint8_t* source, uint32_t sourceLength,
                           UTF8Output& out, CharacterMap map) {
    constexpr size_t kWord = 8;
    const uint8_t* end = source + sourceLength;
    for (const uint8_t* p = source; p < end;) {
        const size_t room = Smaller(end - p, out.Room());
        size_t run = AsciiPrefix(p, room < kWord ? room : kWord);
        if (run == kWord) run += AsciiRun(level, p + kWord, end, room - kWord);
        if (run > 0) {
            out.CopyAscii(p, run);
            p += run;
            if (p == end) break;
        }
        uint32_t value = *p++;
        if (value >= 0x80) value = map.call(map.hook, value);
        out.Put(value);
    }
    return out.Result();
}

}  // namespace

int32_t Latin1ToUTF8At(KernelLevel level, const uint8_t* source, uint32_t sourceLength, char* dest,
                       uint32_t destSize, CharacterMap map) {
    UTF8Output out(dest, destSize);
    if (map.call) return Latin1ToUTF8Mapped(level, source, sourceLength, out, map);
    auto block = KernelsFor<TranscodeKernels>(level).latin1ToUTF8;
    const uint8_t* end = source + sourceLength;
    Pacing pacing(source);
    for (const uint8_t* p = source; p < end;) {
        p = EncodeBlock(block, p, end, out, pacing);
        if (p == end) break;
        const uint8_t* plainEnd = block != nullptr ? pacing.PlainUntil(p, end) : end;
        do {
            if (IsSingle(*p)) {
                size_t run = AsciiPrefix(p, Smaller(end - p, out.Room()));
                if (run > 0) {
                    out.CopyAscii(p, run);
                    p += run;
                    continue;
                }
            }
            out.Put(*p++);
        } while (p < plainEnd);
    }
    return out.Result();
}

int32_t UTF8ToLatin1At(KernelLevel level, const char* source, uint32_t sourceLength, uint8_t* dest,
                       uint32_t destSize, CharacterMap map) {
    const TranscodeKernels& blocks = KernelsFor<TranscodeKernels>(level);
    auto block = map.call ? blocks.asciiBytes : blocks.utf8ToLatin1;
    Latin1Sink sink(dest, destSize, map);
    return DecodeUTF8(source, sourceLength, sink, nullptr, block);
}

int32_t UTF16ToUTF8At(KernelLevel level, const uint16_t* source, uint32_t sourceLength, char* dest,
                      uint32_t destSize, const uint16_t** stopOut) {
    const TranscodeKernels& blocks = KernelsFor<TranscodeKernels>(level);
    auto block = blocks.utf16ToUTF8;
    UTF8Output out(dest, destSize);
    const uint16_t* end = source + sourceLength;
    const uint16_t* p = source;
    Pacing pacing(source);
    bool stopped = false;
    while (p < end && !stopped) {
        p = EncodeBlock(block, p, end, out, pacing);
        if (p == end) break;
        const uint16_t* plainEnd = block != nullptr ? pacing.PlainUntil(p, end) : end;
        do {
            uint32_t unit = *p;
            if (unit < 0xD800 || unit > 0xDBFF) {
                out.Put(unit);
                ++p;
                continue;
            }
            // A high surrogate at the end is left for the next chunk; one without its low
            // partner is dropped and the conversion ends at the unit that follows it.
            stopped = end - p == 1;
            if (stopped) break;
            uint32_t low = p[1];
            stopped = low < 0xDC00 || low > 0xDFFF;
            if (stopped) {
                ++p;
                break;
            }
            out.Put(((unit & 0x3FF) << 10 | (low & 0x3FF)) + 0x10000);
            p += 2;
        } while (p < plainEnd);
    }
    if (stopOut) *stopOut = p;
    return out.Result();
}

int32_t UTF32ToUTF8At(KernelLevel level, const uint32_t* source, uint32_t sourceLength, char* dest,
                      uint32_t destSize, const uint32_t** stopOut) {
    const TranscodeKernels& blocks = KernelsFor<TranscodeKernels>(level);
    auto block = blocks.utf32ToUTF8;
    UTF8Output out(dest, destSize);
    const uint32_t* end = source + sourceLength;
    Pacing pacing(source);
    for (const uint32_t* p = source; p < end;) {
        p = EncodeBlock(block, p, end, out, pacing);
        if (p == end) break;
        const uint32_t* plainEnd = block != nullptr ? pacing.PlainUntil(p, end) : end;
        do {
            uint32_t value = *p++;
            out.Put(value);
        } while (p < plainEnd);
    }
    if (stopOut) *stopOut = end;
    return out.Result();
}

int32_t UTF8ToUTF16At(KernelLevel level, const char* source, uint32_t sourceLength, uint16_t* dest,
                      uint32_t destSize, const char** stopOut) {
    const TranscodeKernels& blocks = KernelsFor<TranscodeKernels>(level);
    UTF16Sink sink(dest, destSize);
    return DecodeUTF8(source, sourceLength, sink, stopOut, blocks.utf8ToUTF16);
}

int32_t UTF8ToUTF32At(KernelLevel level, const char* source, uint32_t sourceLength, uint32_t* dest,
                      uint32_t destSize, const char** stopOut) {
    const TranscodeKernels& blocks = KernelsFor<TranscodeKernels>(level);
    UTF32Sink sink(dest, destSize);
    return DecodeUTF8(source, sourceLength, sink, stopOut, blocks.utf8ToUTF32);
}

// The plain code needs no block kernels: it converts every character itself.
const TranscodeKernels KernelTables<TranscodeKernels>::plain = {
    .asciiBytes = nullptr,
    .latin1ToUTF8 = nullptr,
    .utf8ToLatin1 = nullptr,
    .utf16ToUTF8 = nullptr,
    .utf32ToUTF8 = nullptr,
    .utf8ToUTF16 = nullptr,
    .utf8ToUTF32 = nullptr,
};

}  // namespace ovix::kernels
