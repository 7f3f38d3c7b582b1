// The benchmark inputs: the lipsum texts repeated to about 8 MB, a 1 MiB ASCII buffer
// and a Latin-1 text, each in every form the operations take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BenchText {
    std::string name;  // "Latin", "Russian", "Chinese", "Arabic", "ASCII"
    std::string utf8;  // std::string keeps a terminating zero behind the data
    std::vector<uint16_t> utf16;
    std::vector<uint32_t> utf32;
};

struct Latin1Text {
    std::string name;
    std::vector<uint8_t> latin1;
    std::string utf8;
};

inline constexpr size_t kScriptTextBytes = size_t{8} << 20;
inline constexpr size_t kAsciiBytes = size_t{1} << 20;

// The four scripts (about kScriptTextBytes of UTF-8 each) followed by the ASCII buffer.
// The UTF-16 form comes from the corpus file itself and must agree with the UTF-8 one.
std::vector<BenchText> LoadBenchTexts();

// Emoji of the emoticons block, a space after every fifth, about `bytes` of UTF-8: text
// of four-byte characters as chat messages are, which none of the corpora is.
std::string EmojiUTF8(size_t bytes);

// The emoji text in every form, named "Emoji".
BenchText EmojiText();

// Latin text with accented letters of 0xA0-0xFF, about kScriptTextBytes, and the
// ASCII buffer; both in Latin-1 and in UTF-8.
std::vector<Latin1Text> LoadLatin1Texts();
