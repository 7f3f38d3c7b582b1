// The six buffer transcoders on fuzzer-chosen input, output sizes and chunk lengths:
// results stay within the output, stop positions within the input, valid text comes
// back unchanged through a round trip, a conversion in chunks equals one in a piece, and
// every kernel level the processor runs gives what the plain code gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/frame/ovix.h"
#include "library/kernels/level.h"
#include "library/kernels/transcode.h"
#include "tests/reference/code_space.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/utf8_bytes.h"
#include "tests/reference/utf8_strict.h"

namespace {

using fuzz::Exactly;
using fuzz::HeapText;
using fuzz::Inside;
using reference::IsHighSurrogate;

// The bytes in front of each UTF-8 source come from the input, not zeros, so stepping back from a
// leading trail byte reads fuzzed bytes that are still inside the block.
constexpr size_t kResyncFront = 3;

// UTF-16 to UTF-8 in pieces of at most `piece` units, resuming where each call stopped
// the way a program converting a file does: a high surrogate at a piece's end is carried
// into the next piece, a lone one in the middle is passed over by the library.
std::vector<uint8_t> UTF16InPieces(const uint16_t* units, uint32_t count, uint32_t piece) {
    std::vector<uint8_t> out;
    const uint16_t* position = units;
    const uint16_t* end = units + count;
    while (position < end) {
        auto length = static_cast<uint32_t>(end - position);
        // The piece length is capped at `piece`.
        if (length > piece) length = piece;
        // A piece of one high surrogate would stop where it began: take its partner along.
        if (length == 1 && IsHighSurrogate(*position) && position + 1 < end) length = 2;
        // Three bytes per unit covers any unit: a BMP unit needs at most 3, and a surrogate pair
        // needs 4 for its 2 units.
        uint32_t room = length * 3;
        auto dest = Exactly<char>(room);
        const uint16_t* stop = nullptr;
        int32_t written = UTF16ToUTF8(position, length, dest.get(), room, &stop);
        FUZZ_CHECK(written >= 0 && static_cast<uint32_t>(written) <= room);
        // Each call must stop inside its piece, at its end at the latest.
        FUZZ_CHECK(stop != nullptr && Inside(stop, position, position + length));
        out.insert(out.end(), dest.get(), dest.get() + written);
        if (stop == position) {
            // Only a high surrogate that ends the whole input makes no progress.
            FUZZ_CHECK(position + 1 == end && IsHighSurrogate(*position));
            break;
        }
        // Resuming at the stop makes a high surrogate left at a piece's end the start of the next
        // piece.
        position = stop;
    }
    return out;
}

// Valid UTF-8 to UTF-32 in pieces of about `piece` bytes, each cut before a character
// start as the programs cut their chunks; the values must be those of one conversion.
std::vector<uint32_t> UTF8InPieces(const uint8_t* text, uint32_t n, uint32_t piece) {
    std::vector<uint32_t> values;
    uint32_t at = 0;
    while (at < n) {
        // The cut is pushed forward over trail bytes so it lands before a start byte: with piece 2
        // and "a" followed by the two bytes C3 A9, the length grows from 2 to 3.
        uint32_t length = n - at < piece ? n - at : piece;
        while (at + length < n && reference::IsUTF8Trail(text[at + length])) ++length;
        // Each chunk is alone in an exact block with no front, so any read before or after it
        // leaves the block.
        HeapText chunk(text + at, length);
        // n bytes can give at most n values.
        auto dest = Exactly<uint32_t>(length);
        const char* stop = nullptr;
        int32_t written = UTF8ToUTF32(chunk.chars(), length, dest.get(), length, &stop);
        // Each chunk ends before a character start, so every one must be consumed whole.
        FUZZ_CHECK(written >= 0 && stop == chunk.end());
        // The result counts bytes, hence the division by 4.
        values.insert(values.end(), dest.get(), dest.get() + written / 4);
        at += length;
    }
    return values;
}

void Latin1Family(const std::vector<uint8_t>& body, uint32_t destSize) {
    HeapText source(body.data(), body.size());
    uint32_t n = source.size();
    auto dest = Exactly<char>(destSize);
    // A short output may give -1; otherwise the result fits the output.
    int32_t written = Latin1ToUTF8(source.bytes(), n, dest.get(), destSize, nullptr);
    FUZZ_CHECK(written == -1 || (written >= 0 && static_cast<uint32_t>(written) <= destSize));

    // With room for every byte, Latin-1 goes to UTF-8 and back unchanged.
    uint32_t room = 2 * n;
    auto utf8 = Exactly<char>(room);
    written = Latin1ToUTF8(source.bytes(), n, utf8.get(), room, nullptr);
    FUZZ_CHECK(written >= static_cast<int32_t>(n) && static_cast<uint32_t>(written) <= room);
    HeapText again(utf8.get(), static_cast<size_t>(written));
    auto back = Exactly<uint8_t>(n);
    // The reverse conversion gets exactly n bytes and must fill them all.
    int32_t returned = UTF8ToLatin1(again.chars(), again.size(), back.get(), n, nullptr);
    FUZZ_CHECK(returned == static_cast<int32_t>(n));
    FUZZ_CHECK(n == 0 || std::memcmp(back.get(), source.bytes(), n) == 0);
}

void UTF8Decoders(const std::vector<uint8_t>& body, const uint8_t* front, uint32_t destChoice,
                  uint32_t piece) {
    HeapText source(body.data(), body.size(), kResyncFront, 0, front);
    uint32_t n = source.size();
    // The output size runs from 0 to n + 1 units, so it may be too small, exact or ample.
    uint32_t units = destChoice % (n + 2);

    auto latin1 = Exactly<uint8_t>(units);
    int32_t written = UTF8ToLatin1(source.chars(), n, latin1.get(), units, nullptr);
    // Results down to -3 are allowed as failure codes; any other result fits the output.
    FUZZ_CHECK(written >= -3 && written <= static_cast<int32_t>(units));

    auto utf16 = Exactly<uint16_t>(units);
    const char* stop = nullptr;
    written = UTF8ToUTF16(source.chars(), n, utf16.get(), units, &stop);
    // The UTF-16 result is in bytes, so it is at most twice the unit count and must be even.
    FUZZ_CHECK(written >= -3 && written <= static_cast<int32_t>(2 * units));
    if (written >= 0) {
        FUZZ_CHECK(written % 2 == 0);
        FUZZ_CHECK(stop != nullptr && Inside(stop, source.chars(), source.end()));
    }

    auto utf32 = Exactly<uint32_t>(units);
    stop = nullptr;
    written = UTF8ToUTF32(source.chars(), n, utf32.get(), units, &stop);
    FUZZ_CHECK(written >= -3 && written <= static_cast<int32_t>(4 * units));
    if (written >= 0) {
        FUZZ_CHECK(written % 4 == 0);
        FUZZ_CHECK(stop != nullptr && Inside(stop, source.chars(), source.end()));
    }

    // The piece-by-piece comparison and the round trips run only on strict UTF-8.
    if (!reference::IsStrictUTF8(source.bytes(), n)) return;
    // A piece of n + 1 bytes holds the whole text, so the right-hand side is one conversion.
    FUZZ_CHECK(UTF8InPieces(source.bytes(), n, piece) == UTF8InPieces(source.bytes(), n, n + 1));
    // Valid text: through UTF-32 and through UTF-16 and back gives the same bytes.
    auto values = Exactly<uint32_t>(n);
    stop = nullptr;
    int32_t bytes32 = UTF8ToUTF32(source.chars(), n, values.get(), n, &stop);
    FUZZ_CHECK(bytes32 >= 0 && stop == source.end());
    auto back = Exactly<char>(n);
    const uint32_t* stop32 = nullptr;
    // Valid text must return exactly its n bytes.
    FUZZ_CHECK(UTF32ToUTF8(values.get(), static_cast<uint32_t>(bytes32) / 4, back.get(), n,
                           &stop32) == static_cast<int32_t>(n));
    FUZZ_CHECK(n == 0 || std::memcmp(back.get(), source.bytes(), n) == 0);

    auto pairs = Exactly<uint16_t>(n);
    stop = nullptr;
    int32_t bytes16 = UTF8ToUTF16(source.chars(), n, pairs.get(), n, &stop);
    FUZZ_CHECK(bytes16 >= 0 && stop == source.end());
    const uint16_t* stop16 = nullptr;
    FUZZ_CHECK(UTF16ToUTF8(pairs.get(), static_cast<uint32_t>(bytes16) / 2, back.get(), n,
                           &stop16) == static_cast<int32_t>(n));
    // The re-encoding must consume every UTF-16 unit produced.
    FUZZ_CHECK(stop16 == pairs.get() + bytes16 / 2);
    FUZZ_CHECK(n == 0 || std::memcmp(back.get(), source.bytes(), n) == 0);
}

void UTF16Encoder(const std::vector<uint8_t>& body, uint32_t destChoice, uint32_t piece) {
    // An odd last byte is dropped.
    uint32_t count = static_cast<uint32_t>(body.size() / 2);
    auto units = Exactly<uint16_t>(count);
    if (count > 0) std::memcpy(units.get(), body.data(), count * 2);
    // The output size runs from 0 to 3 * count + 1.
    uint32_t destSize = destChoice % (3 * count + 2);
    auto dest = Exactly<char>(destSize);
    const uint16_t* stop = nullptr;
    int32_t written = UTF16ToUTF8(units.get(), count, dest.get(), destSize, &stop);
    FUZZ_CHECK(written == -1 || (written >= 0 && static_cast<uint32_t>(written) <= destSize));
    FUZZ_CHECK(stop != nullptr && Inside(stop, units.get(), units.get() + count));

    // A piece of count + 1 units makes the right-hand side one conversion.
    FUZZ_CHECK(UTF16InPieces(units.get(), count, piece) ==
               UTF16InPieces(units.get(), count, count + 1));
}

void UTF32Encoder(const std::vector<uint8_t>& body, uint32_t destChoice) {
    uint32_t count = static_cast<uint32_t>(body.size() / 4);
    auto values = Exactly<uint32_t>(count);
    if (count > 0) std::memcpy(values.get(), body.data(), count * 4);
    // The output size runs from 0 to 4 * count + 1 bytes.
    uint32_t destSize = destChoice % (4 * count + 2);
    auto dest = Exactly<char>(destSize);
    const uint32_t* stop = nullptr;
    int32_t written = UTF32ToUTF8(values.get(), count, dest.get(), destSize, &stop);
    FUZZ_CHECK(written == -1 || (written >= 0 && static_cast<uint32_t>(written) <= destSize));
    // Even with a short output, the stop must be the input's end.
    FUZZ_CHECK(stop == values.get() + count);

    // Every value comes back, the ones beyond the code space as U+FFFD.
    uint32_t room = 4 * count;
    auto utf8 = Exactly<char>(room);
    written = UTF32ToUTF8(values.get(), count, utf8.get(), room, &stop);
    FUZZ_CHECK(written >= 0);
    HeapText text(utf8.get(), static_cast<size_t>(written));
    auto back = Exactly<uint32_t>(count);
    const char* stop8 = nullptr;
    // Decoding must yield exactly count values, which is 4 * count bytes.
    FUZZ_CHECK(UTF8ToUTF32(text.chars(), text.size(), back.get(), count, &stop8) ==
               static_cast<int32_t>(4 * count));
    for (uint32_t i = 0; i < count; ++i) {
        FUZZ_CHECK(back[i] == reference::ReplaceBeyondCodeSpace(values[i]));
    }
}

// ---------------------------------------------------------------------------------------
// Every kernel level against the plain code

using ovix::kernels::KernelLevel;

// A conversion's whole visible effect: result, stop position, the output with a guard
// behind it, and the values the map hook was called with.
struct Outcome {
    // result and the stop offset compare levels independently of buffer addresses.
    int32_t result = 0;
    // -1 stays when the conversion returns no stop pointer, as with both Latin-1 conversions.
    ptrdiff_t stop = -1;
    std::vector<uint8_t> dest;
    std::vector<uint32_t> hookCalls;
    // The defaulted comparison checks every field, the hook log and the guard bytes included.
    bool operator==(const Outcome&) const = default;
};

// The guard bytes are filled like the output, so a write past destSize that one level makes and
// another does not shows up as unequal outcomes.
constexpr size_t kGuard = 16;

struct LoggingHook {
    std::vector<uint32_t> calls;
    // Logs each value; odd values come back multiplied by 0x301, so 1 gives 769, while even values
    // come back unchanged.
    static uint32_t Call(void* hook, uint32_t value) {
        static_cast<LoggingHook*>(hook)->calls.push_back(value);
        return value & 1 ? value * 0x301 : value;
    }
};

enum class Op { Latin1ToUTF8, UTF8ToLatin1, UTF16ToUTF8, UTF32ToUTF8, UTF8ToUTF16, UTF8ToUTF32 };

Outcome Convert(Op op, KernelLevel level, const uint8_t* source, uint32_t units, uint32_t destSize,
                bool withHook) {
    // The output unit width: 2 or 4 bytes for the UTF-16 and UTF-32 outputs, 1 for the rest.
    size_t unitBytes = op == Op::UTF8ToUTF16 ? 2 : op == Op::UTF8ToUTF32 ? 4 : 1;
    Outcome o;
    o.dest.assign(destSize * unitBytes + kGuard, 0x5A);
    LoggingHook log;
    ovix::kernels::CharacterMap map{};
    // Without the hook, the map stays value-initialised.
    if (withHook) map = {&LoggingHook::Call, &log};
    auto* dest = o.dest.data();
    auto* text = reinterpret_cast<const char*>(source);
    const char* stop8 = nullptr;
    const uint16_t* stop16 = nullptr;
    const uint32_t* stop32 = nullptr;
    switch (op) {
        case Op::Latin1ToUTF8:
            o.result = ovix::kernels::Latin1ToUTF8At(level, source, units,
                                                     reinterpret_cast<char*>(dest), destSize, map);
            break;
        case Op::UTF8ToLatin1:
            o.result = ovix::kernels::UTF8ToLatin1At(level, text, units, dest, destSize, map);
            break;
        case Op::UTF16ToUTF8: {
            auto* units16 = reinterpret_cast<const uint16_t*>(source);
            o.result = ovix::kernels::UTF16ToUTF8At(
                level, units16, units, reinterpret_cast<char*>(dest), destSize, &stop16);
            // The stop is stored as an offset in units from the source's start.
            if (stop16) o.stop = stop16 - units16;
            break;
        }
        case Op::UTF32ToUTF8: {
            auto* units32 = reinterpret_cast<const uint32_t*>(source);
            o.result = ovix::kernels::UTF32ToUTF8At(
                level, units32, units, reinterpret_cast<char*>(dest), destSize, &stop32);
            if (stop32) o.stop = stop32 - units32;
            break;
        }
        case Op::UTF8ToUTF16:
            o.result = ovix::kernels::UTF8ToUTF16At(
                level, text, units, reinterpret_cast<uint16_t*>(dest), destSize, &stop8);
            break;
        case Op::UTF8ToUTF32:
            o.result = ovix::kernels::UTF8ToUTF32At(
                level, text, units, reinterpret_cast<uint32_t*>(dest), destSize, &stop8);
            break;
    }
    // Both UTF-8 decoders leave their stop here, so one line serves both.
    if (stop8) o.stop = stop8 - text;
    o.hookCalls = log.calls;
    return o;
}

void SameAtEveryLevel(Op op, const uint8_t* source, uint32_t units, uint32_t destSize,
                      bool withHook) {
    // The scalar outcome is the reference; every other runnable level must match it in full.
    Outcome plain = Convert(op, KernelLevel::Scalar, source, units, destSize, withHook);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        if (level == KernelLevel::Scalar) continue;
        FUZZ_CHECK(Convert(op, level, source, units, destSize, withHook) == plain);
    }
}

// UTF-32 converted over itself: each level leaves the same bytes in the one buffer.
void UTF32InPlaceAtEveryLevel(const std::vector<uint8_t>& body, uint32_t destChoice) {
    uint32_t count = static_cast<uint32_t>(body.size() / 4);
    // The output size runs from 0 to 4 * count bytes of the same buffer, so output overwrites the
    // input it reads.
    uint32_t destSize = destChoice % (4 * count + 1);
    auto plain = Exactly<uint32_t>(count);
    if (count > 0) std::memcpy(plain.get(), body.data(), count * 4);
    int32_t plainResult =
        ovix::kernels::UTF32ToUTF8At(KernelLevel::Scalar, plain.get(), count,
                                     reinterpret_cast<char*>(plain.get()), destSize, nullptr);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        if (level == KernelLevel::Scalar) continue;
        // Each level converts a fresh copy of the input.
        auto fast = Exactly<uint32_t>(count);
        if (count > 0) std::memcpy(fast.get(), body.data(), count * 4);
        FUZZ_CHECK(ovix::kernels::UTF32ToUTF8At(level, fast.get(), count,
                                                reinterpret_cast<char*>(fast.get()), destSize,
                                                nullptr) == plainResult);
        // The whole buffer is compared, so bytes left untouched must match too.
        FUZZ_CHECK(count == 0 || std::memcmp(fast.get(), plain.get(), count * 4) == 0);
    }
}

void KernelLevels(const std::vector<uint8_t>& body, const uint8_t* front, uint32_t destChoice) {
    HeapText text(body.data(), body.size(), kResyncFront, 0, front);
    uint32_t n = text.size();
    // The same bytes are read as 16- and 32-bit units, with any leftover bytes dropped.
    auto units16 = Exactly<uint16_t>(n / 2);
    if (n >= 2) std::memcpy(units16.get(), body.data(), n / 2 * 2);
    auto units32 = Exactly<uint32_t>(n / 4);
    if (n >= 4) std::memcpy(units32.get(), body.data(), n / 4 * 4);
    struct Source {
        Op op;
        const uint8_t* units;
        uint32_t count;
    };
    const Source sources[] = {
        {Op::Latin1ToUTF8, text.bytes(), n},
        {Op::UTF8ToLatin1, text.bytes(), n},
        {Op::UTF16ToUTF8, reinterpret_cast<const uint8_t*>(units16.get()), n / 2},
        {Op::UTF32ToUTF8, reinterpret_cast<const uint8_t*>(units32.get()), n / 4},
        {Op::UTF8ToUTF16, text.bytes(), n},
        {Op::UTF8ToUTF32, text.bytes(), n},
    };
    for (const Source& source : sources) {
        // Four output units per input unit, plus one, counts as ample; the second size, from 0 to
        // ample, may be short.
        uint32_t ample = 4 * source.count + 1;
        for (uint32_t size : {ample, destChoice % (ample + 1)}) {
            SameAtEveryLevel(source.op, source.units, source.count, size, false);
        }
        // Only the Latin-1 conversions take the map, so only they are run with the hook, at the
        // fuzzed size.
        if (source.op == Op::Latin1ToUTF8 || source.op == Op::UTF8ToLatin1) {
            SameAtEveryLevel(source.op, source.units, source.count, destChoice % (ample + 1), true);
        }
    }
    UTF32InPlaceAtEveryLevel(body, destChoice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // One 16-bit value chooses every output size, each with its own modulus.
    uint32_t destChoice = input.ConsumeIntegral<uint16_t>();
    // Pieces of 1 to 64 units.
    uint32_t piece = input.ConsumeIntegralInRange<uint32_t>(1, 64);
    uint8_t front[kResyncFront] = {};
    // With too little input, fewer bytes are copied and the rest of the front stays zero.
    input.ConsumeData(front, sizeof front);
    std::vector<uint8_t> body = input.ConsumeRemainingBytes<uint8_t>();

    // The Latin-1 output size runs from 0 to 2 * size + 1.
    Latin1Family(body, destChoice % (2 * body.size() + 2));
    UTF8Decoders(body, front, destChoice, piece);
    UTF16Encoder(body, destChoice, piece);
    UTF32Encoder(body, destChoice);
    KernelLevels(body, front, destChoice);
    return 0;
}
