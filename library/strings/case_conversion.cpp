// Case conversion of a string in place, and its counts of characters and columns.
#include <cstdint>
#include <cstring>

#include "library/chars/tables.h"
#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/kernels/case_map.h"
#include "library/kernels/compare.h"
#include "library/kernels/level.h"
#include "library/strings/navigation.h"
#include "library/strings/walk.h"

using namespace ovix::strings;
using ovix::utf8::Bytes;
using ovix::utf8::EncodedLength;
using ovix::utf8::Text;

namespace {

constexpr int32_t kNoRoom = -2;

using ovix::kernels::CaseProgress;
using ovix::kernels::CaseTarget;
using ovix::kernels::KernelLevel;

constexpr ovix::kernels::CasePropertyTable kCaseTable = {
    PropPageIndex,    PropPages,        PropWords,           PropTwoByteUpper,
    PropTwoByteLower, PropTwoByteTitle, PropTwoByteWordStarts};

// Above the Scalar level, every mode goes through the kernels' run, which keeps every
// character's length and stops at anything else; the plain code below takes the
// character it stopped at. Title case hands the word start over both ways.
bool FastTarget(CaseMode mode, CaseTarget* target) {
    if (ovix::kernels::ActiveKernelLevel() == KernelLevel::Scalar) return false;
    switch (mode) {
        case CASE_LOWER:
            *target = CaseTarget::Lower;
            return true;
        case CASE_UPPER:
            *target = CaseTarget::Upper;
            return true;
        case CASE_TITLE:
            *target = CaseTarget::Title;
            return true;
        default:
            return false;
    }
}

// ASCII counted here before the block counter is asked: text of other scripts has short
// runs of it between words.
constexpr size_t kInlineAscii = 16;

class CaseMapper {
public:
    explicit CaseMapper(CaseMode mode) : mode_(mode) {}

    CodePoint Map(CodePoint cp) {
        switch (mode_) {
            case CASE_LOWER:
                return CharToLower(cp);
            case CASE_UPPER:
                return CharToUpper(cp);
            default:
                break;
        }
        CodePoint mapped = !wordStart_ ? CharToLower(cp) : IsTitle(cp) ? cp : CharToTitle(cp);
        // Words begin after punctuation, spaces and connectors only: not after a digit, a
        // symbol or a control character such as a tab.
        wordStart_ = IsPunctuation(cp) || IsSpace(cp) || IsConnector(cp);
        return mapped;
    }

    // Whether the next character begins a word, for the kernels' run to go on from.
    bool wordStart() const { return wordStart_; }
    void setWordStart(bool wordStart) { wordStart_ = wordStart; }

private:
    CaseMode mode_;
    bool wordStart_ = true;
};

struct Counts {
    uint32_t columns = 0;
    uint32_t characters = 0;
    const char* start = nullptr;
    const char* stop = nullptr;
    bool malformed = false;
};

Counts CountText(const char* s, const char* end) {
    Counts counts;
    counts.start = Text(SkipLeadingTrailBytes(Bytes(s), Bytes(end)));
    const char* p = counts.start;
    const ovix::kernels::KernelLevel level = ovix::kernels::ActiveKernelLevel();
    auto inText = [end](const char* at) { return end == nullptr || at < end; };
    for (;;) {
        CodePoint value;
        const uint8_t* next;
        if (inText(p) && *p != 0 && ovix::utf8::IsSingle(static_cast<uint8_t>(*p))) {
            // ASCII is a column each, a block at a time once a run is long enough to pay
            // for the call.
            size_t ascii = 1;
            while (ascii < kInlineAscii && inText(p + ascii) && p[ascii] != 0 &&
                   ovix::utf8::IsSingle(static_cast<uint8_t>(p[ascii]))) {
                ++ascii;
            }
            if (ascii == kInlineAscii) {
                ascii += ovix::kernels::AsciiRun(level, Bytes(p + ascii), Bytes(end), SIZE_MAX);
            }
            counts.characters += static_cast<uint32_t>(ascii);
            counts.columns += static_cast<uint32_t>(ascii);
            p += ascii;
            continue;
        }
        // A whole character is read in place; anything else ReadChar reads.
        if (inText(p) && ReadWholeChar(Bytes(p), Bytes(end), &value, &next)) {
            p = Text(next);
        } else {
            CharRead read = ReadChar(s, p, end);
            if (read.kind == Read::kMalformed) {
                counts.malformed = true;
                break;
            }
            p = read.next;
            if (read.kind == Read::kEnd) break;
            value = read.value;
        }
        ++counts.characters;
        if (!IsNonSpacing(value)) ++counts.columns;
    }
    counts.stop = p;
    return counts;
}

}  // namespace

int32_t UTF8ConvertCase(char* s, uint32_t maxChars, char* bufEnd, CaseMode mode) {
    if (s == nullptr || maxChars == 0) return 0;
    if (mode != CASE_LOWER && mode != CASE_UPPER && mode != CASE_TITLE) return 0;
    char* p = s + (SkipLeadingTrailBytes(Bytes(s), nullptr) - Bytes(s));
    int32_t status = 0;
    CaseMapper mapper(mode);
    // The terminator, found at the first change of length and moved with each one: most
    // replacements keep their length, and none needs the string measured again.
    char* terminator = nullptr;
    CaseTarget target = CaseTarget::Lower;
    const bool fast = FastTarget(mode, &target);
    for (uint32_t done = 0; done < maxChars && *p != 0; ++done) {
        if (fast) {
            CaseProgress run{reinterpret_cast<uint8_t*>(p), maxChars - done, status,
                             mapper.wordStart()};
            ovix::kernels::ConvertCaseRun(ovix::kernels::ActiveKernelLevel(), kCaseTable, target,
                                          run);
            done = maxChars - run.left;
            p = reinterpret_cast<char*>(run.at);
            status = run.status;
            mapper.setWordStart(run.wordStart);
            if (done == maxChars || *p == 0) break;
        }
        CharRead read = ReadChar(s, p, nullptr);
        if (read.kind == Read::kEnd) break;
        if (read.kind == Read::kMalformed) return OVIX_ERROR_RESYNC;
        CodePoint mapped = mapper.Map(read.value);
        if (mapped == read.value) {
            p = const_cast<char*>(read.next);
            continue;
        }
        // The bytes replaced are the ones the character was read from: an overlong form or
        // stray trail bytes skipped before it keep the string's characters where they were.
        char* at = const_cast<char*>(read.start);
        char* after = const_cast<char*>(read.next);
        size_t oldLength = static_cast<size_t>(after - at);
        size_t newLength = EncodedLength(mapped);
        if (newLength != oldLength) {
            if (terminator == nullptr) terminator = after + std::strlen(after);
            size_t tail = static_cast<size_t>(terminator - after);
            if (newLength < oldLength) {
                std::memmove(at + newLength, after, tail);
                at[newLength + tail] = 0;
            } else {
                if (bufEnd == nullptr) return kNoRoom;
                // The string's last byte must lie before bufEnd, which holds the terminator.
                uintptr_t last = reinterpret_cast<uintptr_t>(at) + newLength + tail - 1;
                if (last >= reinterpret_cast<uintptr_t>(bufEnd)) return kNoRoom;
                at[newLength + tail] = 0;
                std::memmove(at + newLength, after, tail);
            }
            terminator = at + newLength + tail;
        }
        uint32_t unit = static_cast<uint32_t>(mapped);
        status = UTF32ToUTF8(&unit, 1, at, static_cast<uint32_t>(newLength), nullptr);
        p = at + newLength;
    }
    return status;
}

int32_t UTF8ToLower(char* s, uint32_t maxChars, char* bufEnd) {
    return UTF8ConvertCase(s, maxChars, bufEnd, CASE_LOWER);
}

int32_t UTF8ToUpper(char* s, uint32_t maxChars, char* bufEnd) {
    return UTF8ConvertCase(s, maxChars, bufEnd, CASE_UPPER);
}

int32_t UTF8ToTitle(char* s, uint32_t maxChars, char* bufEnd) {
    return UTF8ConvertCase(s, maxChars, bufEnd, CASE_TITLE);
}

int32_t UTF8Columns(const char* s, const char* end) {
    if (s == nullptr) return 0;
    return static_cast<int32_t>(CountText(s, end).columns);
}

int32_t UTF8CountChars(const char* s, const char* end, uint32_t* columns, uint32_t* characters,
                       uint32_t* bytes) {
    Counts counts;
    if (s != nullptr) counts = CountText(s, end);
    if (columns != nullptr) *columns = counts.columns;
    if (characters != nullptr) *characters = counts.characters;
    if (bytes != nullptr) *bytes = static_cast<uint32_t>(counts.stop - counts.start);
    return counts.malformed ? -1 : 0;
}
