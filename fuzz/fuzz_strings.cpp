// The zero-terminated string operations on two fuzzer-chosen strings, each alone in an
// exact heap block behind 3 zero bytes: lengths, comparisons (which must be consistent
// both ways round), case conversion with a chosen buffer end, tokenising, search,
// splicing, copying and counting; and the fast comparisons, search and column count
// against the plain procedure, with their kernels at every level.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/frame/ovix.h"
#include "library/kernels/compare.h"
#include "library/kernels/count.h"
#include "library/kernels/level.h"
#include "library/kernels/search.h"
#include "tests/reference/kernel_levels.h"
#include "tests/reference/utf8_strict.h"
#include "tests/strings/plain_strings.h"

namespace {

using fuzz::Exactly;
using fuzz::HeapText;
using fuzz::Inside;

// Three readable zero bytes sit in front of every string this target builds, so a routine that
// steps back from a trail byte at a string's start still reads inside the heap block.
constexpr size_t kGuard = 3;

// Keeps the bytes before the first zero; with no zero, find gives npos and the whole string is
// kept, so "ab\0cd" becomes "ab". Cutting here makes each HeapText's size equal the length the
// zero-terminated operations see.
std::string CString(std::string text) {
    return text.substr(0, text.find('\0'));
}

// The string, zero-terminated, with `room` more zero bytes behind for growth.
HeapText Terminated(const std::string& text, size_t room = 0) {
    // The block holds kGuard zero bytes, then the text, then 1 + room zeros, so chars() is the
    // text's start and end() points at its terminator.
    return HeapText(text.data(), text.size(), kGuard, 1 + room);
}

// True when a zero byte lies in the first `size` bytes; a size of 0 always gives false.
bool TerminatedWithin(const char* block, size_t size) {
    return std::memchr(block, 0, size) != nullptr;
}

// Fuzzer-drawn values shared by every check, each reused in several roles: searchEnd, for one, is
// a search bound, a byte index and the choice of buffer end. Their ranges are set in
// LLVMFuzzerTestOneInput: count 0 to 80, room 0 to 16, remove and insert -2 to 40, searchEnd and
// size any 16-bit value.
struct Choices {
    uint32_t count;
    uint32_t room;
    CaseMode mode;
    uint32_t searchEnd;
    int32_t remove;
    int32_t insert;
    uint32_t size;
    bool flag;
};

// A proper prefix answers 1 in either order, and so does a malformed sequence: the
// comparisons are not antisymmetric, but equality is symmetric and -1 has a 1 opposite.
void Compare(HeapText& a, HeapText& b, const Choices& c) {
    const char* x = a.chars();
    const char* y = b.chars();
    // Only the first string is tested, and only it is compared with itself, which must give 0 only
    // when it is strict UTF-8.
    bool wellFormed = reference::IsStrictUTF8(a.bytes(), a.size());
    for (bool noCase : {false, true}) {
        int32_t ab = noCase ? UTF8StrICmp(x, y) : UTF8StrCmp(x, y);
        int32_t ba = noCase ? UTF8StrICmp(y, x) : UTF8StrCmp(y, x);
        FUZZ_CHECK(ab >= -1 && ab <= 1 && ba >= -1 && ba <= 1);
        FUZZ_CHECK((ab == 0) == (ba == 0));
        if (ab == -1) FUZZ_CHECK(ba == 1);
        if (wellFormed) FUZZ_CHECK((noCase ? UTF8StrICmp(x, x) : UTF8StrCmp(x, x)) == 0);
        int32_t nab = noCase ? UTF8StrNICmp(x, y, c.count) : UTF8StrNCmp(x, y, c.count);
        int32_t nba = noCase ? UTF8StrNICmp(y, x, c.count) : UTF8StrNCmp(y, x, c.count);
        FUZZ_CHECK(nab >= -1 && nab <= 1 && (nab == 0) == (nba == 0));
        // Strings equal as a whole must also be equal over any count-limited prefix.
        if (ab == 0) FUZZ_CHECK(nab == 0);
    }
    // Equality with case kept must imply equality with case folded.
    if (UTF8StrCmp(x, y) == 0) FUZZ_CHECK(UTF8StrICmp(x, y) == 0);
}

// The block-at-a-time comparisons, search and column count give what the plain
// character-at-a-time procedure gives, and every comparison and search kernel the
// processor runs gives what its plain loop gives.
void FastPathsAgree(HeapText& a, HeapText& b, const Choices& c) {
    using namespace ovix::kernels;
    const char* x = a.chars();
    const char* y = b.chars();
    for (bool fold : {false, true}) {
        int32_t whole = fold ? UTF8StrICmp(x, y) : UTF8StrCmp(x, y);
        // plain::Compare takes the two strings, whether a limit applies, the limit, and whether to
        // fold case; the whole comparison passes no limit and 0.
        FUZZ_CHECK(whole == plain::Compare(x, y, false, 0, fold));
        int32_t limited = fold ? UTF8StrNICmp(x, y, c.count) : UTF8StrNCmp(x, y, c.count);
        FUZZ_CHECK(limited == plain::Compare(x, y, true, c.count, fold));
        // The scalar kernel's answer, bounded by c.count, is the reference that each runnable
        // level must match.
        size_t same = SameAsciiPrefix(KernelLevel::Scalar, a.bytes(), b.bytes(), c.count, fold);
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            FUZZ_CHECK(SameAsciiPrefix(level, a.bytes(), b.bytes(), c.count, fold) == same);
        }
    }
    // The first string against its own uppercase form, perhaps with one byte changed: runs
    // written alike, letters folded a character at a time and a first difference anywhere.
    HeapText grown = Terminated(std::string(x, a.size()), a.size());
    // The buffer end passed is the block's last byte: after the front there are 2 * size + 1
    // bytes, and end() + size is the last of them.
    UTF8ToUpper(grown.chars(), a.size(), grown.end() + a.size());
    // Building the std::string from a char pointer stops at the first zero, so only the converted
    // text is kept.
    std::string upper = grown.chars();
    if (c.flag && !upper.empty()) {
        // The replacement byte is never zero, since b holds no zero and 0x80 is used when b is
        // empty, so the changed form keeps its length.
        upper[c.searchEnd % upper.size()] = b.size() > 0 ? y[0] : '\x80';
    }
    HeapText twin = Terminated(upper);
    const char* z = twin.chars();
    for (bool fold : {false, true}) {
        // Both orders are checked, because the comparisons are not antisymmetric.
        for (auto [p, q] : {std::pair{x, z}, std::pair{z, x}}) {
            FUZZ_CHECK((fold ? UTF8StrICmp(p, q) : UTF8StrCmp(p, q)) ==
                       plain::Compare(p, q, false, 0, fold));
            FUZZ_CHECK((fold ? UTF8StrNICmp(p, q, c.count) : UTF8StrNCmp(p, q, c.count)) ==
                       plain::Compare(p, q, true, c.count, fold));
        }
    }
    // Each byte-prefix kernel is checked on two pairs: the two fuzzed strings, and the first
    // string against its uppercase twin, bounded by searchEnd.
    for (auto [p, q] : {std::pair{a.bytes(), b.bytes()}, std::pair{a.bytes(), twin.bytes()}}) {
        size_t same = SameBytePrefix(KernelLevel::Scalar, p, q, c.searchEnd);
        for (KernelLevel level : reference::RunnableKernelLevels()) {
            FUZZ_CHECK(SameBytePrefix(level, p, q, c.searchEnd) == same);
        }
    }

    // The bound falls anywhere from the first string's start to one past its terminator, since the
    // modulus is a.size() + 2.
    const char* searchEnd = x + c.searchEnd % (a.size() + 2);
    // The second string is the needle and the first the haystack, the same argument order Search
    // uses.
    FUZZ_CHECK(UTF8StrStr(y, x, searchEnd, c.flag) == plain::StrStr(y, x, searchEnd, c.flag));
    // The column count is checked both with the string's end given and with a null end.
    const char* columnsEnd = c.flag ? a.end() : nullptr;
    FUZZ_CHECK(UTF8Columns(x, columnsEnd) == plain::Columns(x, columnsEnd));

    // A filter made of the second string's first bytes, over the first string.
    const uint8_t* f = b.bytes();
    size_t n = b.size();
    SearchFilter filter{};
    // firstCount runs from 1 to kMaxFirst; the first bytes cycle through the second string, or are
    // 'a' when it is empty.
    filter.firstCount = 1 + static_cast<int>(c.room % SearchFilter::kMaxFirst);
    for (int i = 0; i < filter.firstCount; ++i) {
        filter.first[i] = n > 0 ? f[i % n] : 'a';
        // A second byte is set only where bit i of c.remove is 1, so remove = 5 sets second[0] and
        // second[2]; a negative remove sets most of the bits.
        filter.second[i] = n > 1 && (c.remove & (1 << i)) != 0 ? f[(i + 1) % n] : 0;
    }
    // The distance runs from 0 to kMaxDistance.
    filter.distance = c.count % (SearchFilter::kMaxDistance + 1);
    filter.far[0] = n > 2 ? f[2] : 'b';
    filter.far[1] = n > 3 ? f[3] : 'B';
    size_t distance = 0;
    // Stage k is added only while c.insert exceeds 10 * k, so an insert of 0 or less gives no
    // stages and 25 gives up to three; each stage's distance adds 1 or more to the last, so the
    // distances rise strictly.
    for (int k = 0; k < SearchFilter::kNextStages && c.insert > k * 10; ++k) {
        distance += 1 + (c.insert + k) % (SearchFilter::kMaxNextDistance / 2);
        filter.nextDistance[k] = distance;
        // Each stage draws its byte count from its own 2-bit-shifted slice of c.size.
        filter.nextCount[k] = 1 + static_cast<int>((c.size >> (2 * k)) % SearchFilter::kMaxFirst);
        for (int i = 0; i < filter.nextCount[k]; ++i) {
            filter.nextFirst[k][i] = n > 4 ? f[4 + (i + k) % (n - 4)] : 'c';
            // Stage byte i gets a second byte only when bit 4 + i of c.size is set and the second
            // string has more than five bytes.
            filter.nextSecond[k][i] = (c.size & (16 << i)) != 0 && n > 5 ? f[5] : 0;
        }
    }
    // The search starts anywhere from the first string's start to its terminator and runs to
    // c.room bytes past the terminator.
    const uint8_t* from = a.bytes() + c.searchEnd % (a.size() + 1);
    const uint8_t* end = a.bytes() + a.size() + 1 + c.room;
    const uint8_t* candidate = FindCandidate(KernelLevel::Scalar, from, end, filter);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        FUZZ_CHECK(FindCandidate(level, from, end, filter) == candidate);
        // Each level's ASCII run, with a null second argument and searchEnd as the limit, must
        // equal the scalar run.
        FUZZ_CHECK(AsciiRun(level, a.bytes(), nullptr, c.searchEnd) ==
                   AsciiRun(KernelLevel::Scalar, a.bytes(), nullptr, c.searchEnd));
    }
}

// Every counting kernel the processor runs gives the plain loop's count.
void CountAtEveryLevel(HeapText& s) {
    using namespace ovix::kernels;
    const uint8_t* p = s.bytes();
    const uint8_t* bound = p + s.size();
    // The scalar counts are the reference; the declared-step count is never taken for an empty
    // string, at any level.
    uint64_t nonTrail = CountNonTrailBytes(KernelLevel::Scalar, p);
    uint32_t steps = s.size() == 0 ? 0 : CountDeclaredSteps(KernelLevel::Scalar, p, bound);
    for (KernelLevel level : reference::RunnableKernelLevels()) {
        FUZZ_CHECK(CountNonTrailBytes(level, p) == nonTrail);
        if (s.size() > 0) FUZZ_CHECK(CountDeclaredSteps(level, p, bound) == steps);
    }
}

void Lengths(const std::string& text) {
    HeapText s = Terminated(text);
    int32_t characters = UTF8StrLen(s.chars());
    // A character count can never exceed the byte count.
    FUZZ_CHECK(characters >= 0 && static_cast<uint32_t>(characters) <= s.size());
    int32_t columns = UTF8Columns(s.chars(), nullptr);
    FUZZ_CHECK(columns >= 0 && static_cast<uint32_t>(columns) <= s.size());
    uint32_t counted[3] = {};
    int32_t status = UTF8CountChars(s.chars(), s.end(), &counted[0], &counted[1], &counted[2]);
    FUZZ_CHECK(status == 0 || status == -1);
    // The third count may exceed the byte length by at most 4.
    FUZZ_CHECK(counted[2] <= s.size() + 4);
    CountAtEveryLevel(s);

    // The same bytes as 16- and 32-bit units, terminated by a zero unit.
    size_t units16 = text.size() / 2;
    auto utf16 = Exactly<uint16_t>(units16 + 1);
    std::memcpy(utf16.get(), text.data(), units16 * 2);
    for (size_t i = 0; i < units16; ++i) {
        if (utf16[i] == 0) utf16[i] = 1;
    }
    int32_t length16 = UTF16StrLen(utf16.get());
    FUZZ_CHECK(length16 >= 0 && static_cast<size_t>(length16) <= units16);
    size_t units32 = text.size() / 4;
    auto utf32 = Exactly<uint32_t>(units32 + 1);
    std::memcpy(utf32.get(), text.data(), units32 * 4);
    for (size_t i = 0; i < units32; ++i) {
        if (utf32[i] == 0) utf32[i] = 1;
    }
    // Every unit is nonzero and counts once, so the UTF-32 length must equal the unit count
    // exactly.
    FUZZ_CHECK(UTF32StrLen(utf32.get()) == static_cast<int32_t>(units32));
}

void ConvertCase(const std::string& text, const Choices& c) {
    HeapText s = Terminated(text, c.room);
    // The bytes behind the front: the text, its terminator and the room.
    size_t block = s.size() + 1 + c.room;
    char* bufEnd = nullptr;
    // The three cases let the conversion grow into the spare room, stop at the terminator, or have
    // no end at all.
    switch (c.searchEnd % 3) {
        case 0:
            bufEnd = s.chars() + block - 1;
            break;  // the last byte of the buffer
        case 1:
            bufEnd = s.end();
            break;  // the terminator: no growth
        default:
            break;  // null: no growth either
    }
    int32_t status = UTF8ConvertCase(s.chars(), c.count, bufEnd, c.mode);
    (void)status;
    // Whatever the conversion returns, a terminator must remain inside the block.
    FUZZ_CHECK(TerminatedWithin(s.chars(), block));
    // Only when the last byte of the buffer is the end may the text grow past its original length.
    if (bufEnd != s.chars() + block - 1) {
        FUZZ_CHECK(std::strlen(s.chars()) <= s.size());
    }
}

void Tokenise(const std::string& text, const std::string& delimiters) {
    HeapText s = Terminated(text);
    HeapText d = Terminated(delimiters);
    char* save = nullptr;
    char* token = UTF8StrTok(s.chars(), d.chars(), &save);
    // Every token holds at least one byte, so there can be no more tokens than bytes; the check
    // enforces that bound on the loop.
    for (uint32_t calls = 0; token != nullptr; ++calls) {
        FUZZ_CHECK(calls <= s.size());
        // Every token starts inside the text, before the terminator, on a nonzero byte.
        FUZZ_CHECK(Inside(token, s.chars(), s.end() - 1) && *token != 0);
        // Between calls the saved position is null or lies within the text, terminator included.
        FUZZ_CHECK(save == nullptr || Inside(save, s.chars(), s.end()));
        token = UTF8StrTok(nullptr, d.chars(), &save);
    }
}

void Search(HeapText& haystack, HeapText& needle, const Choices& c) {
    // The bound falls anywhere from the haystack's start to its terminator.
    const char* searchEnd = haystack.chars() + c.searchEnd % (haystack.size() + 1);
    const char* found = UTF8StrStr(needle.chars(), haystack.chars(), searchEnd, c.flag);
    // A match must start strictly before the bound.
    FUZZ_CHECK(found == nullptr ||
               (Inside(found, haystack.chars(), searchEnd) && found < searchEnd));
}

void Splice(const std::string& text, const std::string& insert, const Choices& c) {
    // Room for the whole insertion follows the terminator.
    HeapText s = Terminated(text, insert.size());
    HeapText i = Terminated(insert);
    char* textEnd = s.chars() + c.searchEnd % (s.size() + 1);
    // remove and insert may be negative, and when c.flag is false a null insertion is passed with
    // a nonzero length.
    char* newEnd = UTF8Splice(s.chars(), textEnd, c.remove, c.flag ? i.chars() : nullptr, c.insert);
    // The new end can lie no further than the insertion's length beyond the old end.
    FUZZ_CHECK(Inside(newEnd, s.chars(), textEnd + i.size()));
}

void Copy(const std::string& a, const std::string& b, const Choices& c) {
    HeapText source = Terminated(a);
    // One exact block, big enough for b, then a, then a terminator.
    size_t whole = a.size() + b.size() + 1;
    auto dest = Exactly<char>(whole);
    UTF8StrCpy(dest.get(), source.chars());
    // Copying a into the block can never give more than a's length.
    FUZZ_CHECK(std::strlen(dest.get()) <= a.size());
    UTF8StrNCpy(dest.get(), source.chars(), c.count);
    FUZZ_CHECK(std::strlen(dest.get()) <= a.size());

    // The block is refilled with b before appending, and reset to b again before the counted
    // append.
    std::memcpy(dest.get(), b.data(), b.size());
    dest[b.size()] = 0;
    UTF8StrCat(dest.get(), source.chars());
    FUZZ_CHECK(std::strlen(dest.get()) <= whole - 1);
    dest[b.size()] = 0;
    UTF8StrNCat(dest.get(), source.chars(), c.count);
    FUZZ_CHECK(std::strlen(dest.get()) <= whole - 1);

    // The size runs from 0 to a.size() + 1, so the exact buffer may be empty, too small, or just
    // large enough for a and its terminator.
    uint32_t size = c.size % (a.size() + 2);
    auto exact = Exactly<char>(size);
    uint32_t copied = 0;
    int32_t written = UTF8CopyChars(exact.get(), source.chars(), c.count, size, &copied);
    FUZZ_CHECK(written == -1 || (written >= 0 && static_cast<uint32_t>(written) <= size));
    // A copy that succeeds leaves a zero inside the buffer.
    if (written >= 0) FUZZ_CHECK(TerminatedWithin(exact.get(), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Choices c{};
    c.count = input.ConsumeIntegralInRange<uint32_t>(0, 80);
    c.room = input.ConsumeIntegralInRange<uint32_t>(0, 16);
    // Besides the three named modes, the plain values 0 and 3 are also passed as modes.
    const CaseMode modes[] = {CASE_LOWER, CASE_UPPER, CASE_TITLE, 0, 3};
    c.mode = modes[input.ConsumeIntegralInRange<size_t>(0, 4)];
    c.searchEnd = input.ConsumeIntegral<uint16_t>();
    c.remove = input.ConsumeIntegralInRange<int32_t>(-2, 40);
    c.insert = input.ConsumeIntegralInRange<int32_t>(-2, 40);
    c.size = input.ConsumeIntegral<uint16_t>();
    c.flag = input.ConsumeBool();
    // The first string takes at most 2048 bytes and the second the rest; each is cut at its first
    // zero.
    std::string a = CString(input.ConsumeRandomLengthString(2048));
    std::string b = CString(input.ConsumeRemainingBytesAsString());

    // These two blocks are shared by the checks that only read; the checks that write build their
    // own copies.
    HeapText x = Terminated(a);
    HeapText y = Terminated(b);
    Compare(x, y, c);
    FastPathsAgree(x, y, c);
    Lengths(a);
    ConvertCase(a, c);
    Tokenise(a, b);
    Search(x, y, c);
    Splice(a, b, c);
    Copy(a, b, c);
    return 0;
}
