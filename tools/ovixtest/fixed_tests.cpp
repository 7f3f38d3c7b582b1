/*
 * Runs a fixed series of library calls on built-in text and prints each answer; only the UTF-8
 * byte counts of three encoded code points are compared. The two work buffers carry state between
 * calls: the Latin-1 sample converted into storage is extended by the appended text, reverted to
 * Latin-1 in revert and passed through the case conversions. The code-point count of storage
 * travels alongside as characters, and a failed first Latin-1 conversion ends the series.
 */
#include "tools/ovixtest/fixed_tests.h"

#include <bit>
#include <cstring>

#include "platform/dos/dos_print.hpp"

namespace {

// Latin-1, one byte per character.
constexpr uint8_t kSampleText[] =
    "(Stra\xDF"
    "e) \xC4hnliche \xDC"
    "bereinstimmungen kommen des \xD6"
    "fteren vor!";
constexpr uint8_t kAppenText[] = " - _And_this_one_to_append!";

// sizeof counts the literal's terminating zero, which the length leaves out.
constexpr uint32_t kSampleTextLength = sizeof kSampleText - 1;
constexpr uint32_t kAppenTextLength = sizeof kAppenText - 1;
// The converters are told one byte less than the buffers hold.
constexpr uint32_t kCapacity = kWorkBufferSize - 1;

// The sample with its terminating zero fits a work buffer.
static_assert(kSampleTextLength < kWorkBufferSize, "SAMPLETEXTLENGTH < 256");
// The sample also goes into a work buffer as 16-bit units.
static_assert(2 * kSampleTextLength <= kCapacity, "SAMPLETEXTLENGTH < 128");

void PrintByteOrder() {
    if constexpr (std::endian::native == std::endian::big) {
        Printf("Machine uses big-endian layout\n");
    } else {
        Printf("Machine uses little-endian layout\n");
    }
}

void TestCaseMapping(struct OvixIFace* ovix) {
    // The mappings are printed as the library returns them; nothing here checks them.
    const CodePoint ew = 0x1044F;
    Printf("\nTest for DESERET SMALL LETTER EW:\n");
    Printf("Code point U+%05lX = toUpper = U+%05lX\n", ew, ovix->CharToUpper(ovix, ew));
    Printf("Code point U+%05lX = toLower = U+%05lX\n", ew, ovix->CharToLower(ovix, ew));
    Printf("Code point U+%05lX = toTitle = U+%05lX\n", ew, ovix->CharToTitle(ovix, ew));

    Printf("\nTitlecase test for LATIN SMALL LETTER DZ (U+1F3):\n");
    Printf("Uppercase of U+1F3 = U+%03lX\n", ovix->CharToUpper(ovix, 0x1F3));
    Printf("Titlecase of U+1F3 = U+%03lX\n", ovix->CharToTitle(ovix, 0x1F3));

    Printf("\nTitlecase test for LATIN CAPITAL LETTER SHARP S (U+1E9E):\n");
    Printf("Uppercase of U+1E9E = U+%03lX\n", ovix->CharToUpper(ovix, 0x1E9E));
    Printf("Titlecase of U+1E9E = U+%03lX\n\n", ovix->CharToTitle(ovix, 0x1E9E));
}

void TestNonSpacing(struct OvixIFace* ovix) {
    // The expected value is only printed beside the answer, never compared with it.
    Printf("Testing NSM (U+E31) - should return the value 1 :: %lu\n",
           ovix->IsNonSpacing(ovix, 0xE31));
    Printf("Testing Non-NSM (U+E14) - should return the value 0 :: %lu\n\n",
           ovix->IsNonSpacing(ovix, 0xE14));
}

void PrintLengths() {
    Printf("StrLen SampleText = %ld\n", kSampleTextLength);
    Printf("StrLen AdditionalText = %ld\n", kAppenTextLength);
}

// Encodes one code point into revert; the line names as many bytes as it should take.
void TestEncoding(struct OvixIFace* ovix, WorkBuffers* work, uint32_t cp, const char* line,
                  int32_t expected) {
    const uint8_t* bytes = work->revert;
    // bytes aliases revert, so after the call it shows the sequence just written; a format naming
    // fewer than four fields leaves the later bytes unprinted.
    int32_t written = ovix->UTF32ToUTF8(ovix, &cp, 1, Text(work->revert), kCapacity, nullptr);
    if (written >= 0) Printf(line, bytes[0], bytes[1], bytes[2], bytes[3]);
    // A negative answer also differs from expected, so a failed call prints only Error.
    if (written != expected) Printf("Error\n");
}

void TestEncodings(struct OvixIFace* ovix, WorkBuffers* work) {
    TestEncoding(ovix, work, 0x1D11E, "U+1D11E is equal to UTF-8 sequence: %lX %lX %lX %lX\n", 4);
    TestEncoding(ovix, work, 0x20AC, "U+20AC is equal to UTF-8 sequence: %lX %lX %lX\n", 3);
    TestEncoding(ovix, work, 0xAE, "U+AE is equal to UTF-8 sequence: %lX %lX\n", 2);
}

void PrintBytes(const char* field, const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) Printf(field, bytes[i]);
}

void TestFromUTF16(struct OvixIFace* ovix, WorkBuffers* work) {
    for (uint32_t i = 0; i < kSampleTextLength; ++i) {
        // Each Latin-1 byte becomes a 16-bit unit of the same value in the machine's byte order; 2
        // * kSampleTextLength bytes fit by the assertion above.
        uint16_t unit = kSampleText[i];
        std::memcpy(work->storage + 2 * i, &unit, sizeof unit);
    }
    // No terminating zero is passed, so the result is printed by the count written, not as a
    // string.
    int32_t written = ovix->UTF16ToUTF8(ovix, reinterpret_cast<const uint16_t*>(work->storage),
                                        kSampleTextLength, Text(work->revert), kCapacity, nullptr);
    if (written < 0) return;
    Printf("\nUTF-8 built out of UTF-16:");
    PrintBytes(" %u", work->revert, static_cast<uint32_t>(written));
    Printf("\n\n");
}

// Both texts are converted with their terminating zero, so the results are strings.
bool TestFromLatin1(struct OvixIFace* ovix, struct Hook* mapCharHook, WorkBuffers* work,
                    int32_t* characters) {
    // Only this conversion is given the map hook.
    int32_t written = ovix->Latin1ToUTF8(ovix, kSampleText, kSampleTextLength + 1,
                                         Text(work->storage), kCapacity, mapCharHook);
    if (written < 0) return false;
    *characters = ovix->UTF8StrLen(ovix, Text(work->storage));
    Printf("UTF-8 string from fixed: \"");
    PrintBytes(" %ld", work->storage, static_cast<uint32_t>(written));
    Printf("\"\n\n");
    return true;
}

void TestAppend(struct OvixIFace* ovix, WorkBuffers* work, int32_t* characters) {
    int32_t written = ovix->Latin1ToUTF8(ovix, kAppenText, kAppenTextLength + 1, Text(work->revert),
                                         kCapacity, nullptr);
    if (written < 0) return;
    // revert's converted text, ending in zero, is joined onto storage's string, and characters is
    // recounted over both.
    ovix->UTF8StrCat(ovix, Text(work->storage), Text(work->revert));
    *characters = ovix->UTF8StrLen(ovix, Text(work->storage));
    Printf("UTF-8 string appended: \"");
    // written covers only the appended part, so the bytes of storage are measured with strlen.
    PrintBytes(" %ld", work->storage, static_cast<uint32_t>(std::strlen(Text(work->storage))));
    Printf("\"\n\n");
}

// storage as Latin-1 in revert, terminated there; false when it does not convert.
bool StorageToLatin1(struct OvixIFace* ovix, WorkBuffers* work) {
    const char* text = Text(work->storage);
    int32_t written = ovix->UTF8ToLatin1(ovix, text, static_cast<uint32_t>(std::strlen(text)),
                                         work->revert, kCapacity, nullptr);
    if (written < 0) return false;
    // kCapacity is one less than the buffer, so index written never passes its end; strlen above
    // kept the zero out of the conversion.
    work->revert[written] = 0;
    return true;
}

void TestRevert(struct OvixIFace* ovix, WorkBuffers* work, int32_t characters) {
    if (!StorageToLatin1(ovix, work)) return;
    Printf("Reverted to Latin: %s\n", Text(work->revert));
    // Latin-1 takes one byte per character, so characters code points are that many bytes.
    PrintBytes(" %ld", work->revert, static_cast<uint32_t>(characters));
    Printf("\n\n");
}

using CaseConversion = int32_t (*)(struct OvixIFace* self, char* s, uint32_t maxChars,
                                   char* bufEnd);

// Each conversion works on what the one before it left in storage.
void TestCaseConversions(struct OvixIFace* ovix, WorkBuffers* work, int32_t characters) {
    const struct {
        CaseConversion convert;
        const char* line;
    } conversions[] = {
        {ovix->UTF8ToLower, "Lowercase: %s\n"},
        {ovix->UTF8ToUpper, "Uppercase: %s\n"},
        {ovix->UTF8ToTitle, "Titlecase: %s\n"},
    };
    for (const auto& conversion : conversions) {
        // Lower, then upper of the lowered text, then title of the uppercased one.
        char* text = Text(work->storage);
        // The string may not grow beyond its present end.
        char* end = text + std::strlen(text);
        // A conversion answering -1 prints nothing, and the next one goes on with storage as it
        // is.
        if (conversion.convert(ovix, text, static_cast<uint32_t>(characters), end) == -1) continue;
        if (StorageToLatin1(ovix, work)) Printf(conversion.line, Text(work->revert));
    }
}

}  // namespace

void RunFixedTests(struct OvixIFace* ovix, struct Hook* mapCharHook, WorkBuffers* work) {
    PrintByteOrder();
    TestCaseMapping(ovix);
    TestNonSpacing(ovix);
    PrintLengths();
    TestEncodings(ovix, work);
    TestFromUTF16(ovix, work);

    int32_t characters = 0;
    // Without the converted sample in storage the remaining steps have nothing to work on.
    if (!TestFromLatin1(ovix, mapCharHook, work, &characters)) return;
    TestAppend(ovix, work, &characters);
    TestRevert(ovix, work, characters);
    TestCaseConversions(ovix, work, characters);
}
