// DetectEncoding on valid UTF-8 of each script, on ASCII and on Latin-1 text, against
// ICU's UTF-8 validation (its preflight, which fails on malformed text) and a plain
// scan; SwapByteOrder of big-endian UTF-16 and UTF-32 against iconv and a plain loop.
// Rates are bytes of input per second.
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "bench/support/conversion.h"
#include "bench/support/corpora.h"
#include "bench/support/counted.h"
#include "bench/support/naive_codec.h"
#include "bench/support/peers.h"
#include "library/frame/ovix.h"

namespace {

// ICU tells valid from malformed UTF-8; a valid text is ASCII when every byte was one
// unit. Malformed text it cannot place further, so it is measured on valid text only.
EncodingId IcuValidation(const char* source, size_t bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8(nullptr, 0, &units, source, static_cast<int32_t>(bytes), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return ENC_UNKNOWN;
    }
    return static_cast<size_t>(units) == bytes ? ENC_ASCII_GUESSED : ENC_UTF8_GUESSED;
}

void AddDetect(const std::string& name, const std::string& text, bool valid) {
    const auto* start = reinterpret_cast<const uint8_t*>(text.data());
    const auto* end = start + text.size();
    uint64_t expected = DetectEncoding(start, end);
    auto add = [&](const char* implementation, auto body) {
        AddCounted("DetectEncoding", name, implementation, text.size(), expected, body);
    };
    add("ovix", [start, end] { return DetectEncoding(start, end); });
    if (valid) {
        const char* source = text.data();
        size_t bytes = text.size();
        add("ICU", [source, bytes] { return IcuValidation(source, bytes); });
    }
    add("naive", [start, end] { return NaiveDetectEncoding(start, end); });
}

// Swapping in place turns the text back and forth, so every iteration does the same
// work; one swap of the big-endian text must give the little-endian one. iconv cannot
// swap in place and writes into the output buffer instead.
void AddSwap(const std::string& name, std::span<const uint8_t> littleEndian, size_t unitBytes,
             iconv_t toLittle, std::deque<std::vector<uint8_t>>* buffers,
             std::vector<uint8_t>* output) {
    size_t bytes = littleEndian.size();
    std::vector<uint8_t>& bigEndian =
        buffers->emplace_back(littleEndian.begin(), littleEndian.end());
    auto swap = unitBytes == 2 ? NaiveSwap16 : NaiveSwap32;
    swap(bigEndian.data(), bytes);
    EncodingId encoding = unitBytes == 2 ? ENC_UTF16BE : ENC_UTF32BE;
    std::string operation = unitBytes == 2 ? "SwapByteOrder16" : "SwapByteOrder32";
    const uint8_t* source = bigEndian.data();

    std::vector<uint8_t>& ours = buffers->emplace_back(bigEndian);
    RequireConversion(BenchName(operation, name, "ovix"), littleEndian, output,
                      [source, bytes, encoding](uint8_t* dest, size_t) {
                          std::memcpy(dest, source, bytes);
                          return SwapByteOrder(dest, dest + bytes, encoding) == 0 ? bytes
                                                                                  : SIZE_MAX;
                      });
    uint8_t* work = ours.data();
    AddThroughput(operation, name, "ovix", static_cast<int64_t>(bytes),
                  [work, bytes, encoding] { return SwapByteOrder(work, work + bytes, encoding); });

    AddConversion(operation, name, "iconv", bytes, littleEndian, output,
                  [source, bytes, toLittle](uint8_t* dest, size_t room) {
                      return IconvConvert(toLittle, source, bytes, dest, room);
                  });

    std::vector<uint8_t>& plain = buffers->emplace_back(bigEndian);
    RequireConversion(BenchName(operation, name, "naive"), littleEndian, output,
                      [source, bytes, swap](uint8_t* dest, size_t) {
                          std::memcpy(dest, source, bytes);
                          swap(dest, bytes);
                          return bytes;
                      });
    uint8_t* naiveWork = plain.data();
    AddThroughput(operation, name, "naive", static_cast<int64_t>(bytes), [naiveWork, bytes, swap] {
        swap(naiveWork, bytes);
        return naiveWork[0];
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<BenchText> texts = LoadBenchTexts();
    std::vector<Latin1Text> latin1Texts = LoadLatin1Texts();
    for (const BenchText& text : texts) {
        AddDetect(text.name, text.utf8, true);
    }
    const std::string latin1(latin1Texts[0].latin1.begin(), latin1Texts[0].latin1.end());
    AddDetect("Latin-1", latin1, false);
    size_t largest = 0;
    for (const BenchText& text : texts) {
        largest = std::max(largest, text.utf32.size() * 4);
    }
    std::vector<uint8_t> output(largest);
    std::deque<std::vector<uint8_t>> buffers;
    iconv_t utf16 = OpenIconv("UTF-16BE", "UTF-16LE");
    iconv_t utf32 = OpenIconv("UTF-32BE", "UTF-32LE");
    for (const BenchText& text : texts) {
        AddSwap(text.name, AsBytes(text.utf16), 2, utf16, &buffers, &output);
    }
    for (const BenchText& text : texts) {
        AddSwap(text.name, AsBytes(text.utf32), 4, utf32, &buffers, &output);
    }
    int status = RunRegistered(argc, argv);
    iconv_close(utf16);
    iconv_close(utf32);
    return status;
}
