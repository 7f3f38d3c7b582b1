/*
 * Builds the benchmark inputs from the lipsum corpus files and from generated emoji, stopping the
 * run through Require when a file is unreadable or its forms disagree. Each script text is read in
 * UTF-8 and in UTF-16 and checked against the naive converter. It is then repeated whole to at
 * least kScriptTextBytes and given a UTF-32 form decoded from the repeated UTF-8. The ASCII, emoji
 * and Latin-1 inputs derive all their forms from one source text.
 */
#include "bench/support/corpora.h"

#include <fstream>
#include <iterator>

#include "bench/support/check.h"
#include "bench/support/naive_codec.h"

namespace {

std::string ReadCorpus(const std::string& file) {
    std::string path = std::string(OVIX_BENCH_CORPORA) + "/" + file;
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves failbit set without eof and stops here; an existing
    // empty file passes this check and stops at the next one.
    Require(in.good() || in.eof(), "cannot read " + path);
    Require(!data.empty(), path + " is missing or empty");
    return data;
}

// Whole copies only, so that the text stays as valid as the corpus.
template <typename Text>
Text RepeatTimes(const Text& piece, size_t times) {
    Text whole;
    whole.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) {
        whole.insert(whole.end(), piece.begin(), piece.end());
    }
    return whole;
}

std::vector<uint32_t> UTF32Of(const std::string& utf8) {
    // One code point needs at least one byte, so utf8.size() values are room enough before
    // shrinking to the count.
    std::vector<uint32_t> utf32(utf8.size());
    size_t count = NaiveUTF8ToUTF32(utf8.data(), utf8.size(), utf32.data());
    Require(count != kNaiveError, "a corpus is not valid UTF-8");
    utf32.resize(count);
    return utf32;
}

BenchText ScriptText(const std::string& script) {
    std::string utf8 = ReadCorpus(script + "-Lipsum.utf8.txt");
    std::string utf16Bytes = ReadCorpus(script + "-Lipsum.utf16.txt");
    Require(utf16Bytes.size() % 2 == 0 && utf16Bytes.compare(0, 2, "\xFF\xFE") == 0,
            script + ": the UTF-16 corpus is not little-endian UTF-16 behind its mark");
    std::vector<uint16_t> utf16((utf16Bytes.size() - 2) / 2);
    for (size_t i = 0; i < utf16.size(); ++i) {
        // The low byte comes first: the pair 0x41 0x00 gives the unit 0x0041.
        utf16[i] = static_cast<uint16_t>(static_cast<uint8_t>(utf16Bytes[2 + 2 * i]) |
                                         static_cast<uint8_t>(utf16Bytes[3 + 2 * i]) << 8);
    }
    std::vector<uint16_t> converted(utf8.size() * 2);
    size_t units = NaiveUTF8ToUTF16(utf8.data(), utf8.size(), converted.data());
    converted.resize(units == kNaiveError ? 0 : units);
    Require(converted == utf16, script + ": the UTF-8 and UTF-16 corpora hold different texts");

    // The copy count is rounded up: a 3000-byte corpus gives (8388608 + 2999) / 3000 = 2797
    // copies, 8391000 bytes, never less than kScriptTextBytes.
    size_t times = (kScriptTextBytes + utf8.size() - 1) / utf8.size();
    BenchText text{script, RepeatTimes(utf8, times), RepeatTimes(utf16, times), {}};
    text.utf32 = UTF32Of(text.utf8);
    return text;
}

BenchText AsciiText() {
    std::string latin = ReadCorpus("Latin-Lipsum.utf8.txt");
    // The cut to exactly kAsciiBytes could only split a multi-byte character, but the loop below
    // rejects any byte of 0x80 or more.
    std::string ascii = RepeatTimes(latin, kAsciiBytes / latin.size() + 1).substr(0, kAsciiBytes);
    BenchText text{"ASCII", ascii, {}, {}};
    for (unsigned char c : ascii) {
        Require(c < 0x80, "the Latin corpus is not ASCII");
        // An ASCII byte equals its code point, so it widens directly into the UTF-16 and UTF-32
        // forms.
        text.utf16.push_back(c);
        text.utf32.push_back(c);
    }
    return text;
}

// Two vowels in five become accented Latin-1 letters: text that is mostly ASCII with
// a steady share of two-byte characters, as western European languages are.
std::vector<uint8_t> Accented(const std::string& ascii) {
    std::vector<uint8_t> latin1;
    latin1.reserve(ascii.size());
    size_t vowels = 0;
    for (unsigned char c : ascii) {
        uint8_t out = c;
        if (c == 'a' || c == 'e' || c == 'o' || c == 'u') {
            // One counter runs over all four vowels together: the 1st, 6th, 11th vowel take the
            // first set, the 3rd, 8th, 13th the second, and the rest stay as they are.
            switch (++vowels % 5) {
                case 1:
                    out = c == 'a' ? 0xE0 : c == 'e' ? 0xE9 : c == 'o' ? 0xF4 : 0xFC;
                    break;
                case 3:
                    out = c == 'a' ? 0xE4 : c == 'e' ? 0xEB : c == 'o' ? 0xF6 : 0xFB;
                    break;
                default:
                    break;
            }
        }
        latin1.push_back(out);
    }
    return latin1;
}

Latin1Text Latin1Of(const std::string& name, std::vector<uint8_t> latin1) {
    // A Latin-1 byte needs at most two UTF-8 bytes, so twice the length is room enough before
    // shrinking to what was written.
    std::string utf8(latin1.size() * 2, '\0');
    utf8.resize(NaiveLatin1ToUTF8(latin1.data(), latin1.size(), utf8.data()));
    return Latin1Text{name, std::move(latin1), std::move(utf8)};
}

}  // namespace

std::vector<BenchText> LoadBenchTexts() {
    std::vector<BenchText> texts;
    for (const char* script : {"Latin", "Russian", "Chinese", "Arabic"}) {
        texts.push_back(ScriptText(script));
    }
    texts.push_back(AsciiText());
    return texts;
}

std::string EmojiUTF8(size_t bytes) {
    std::string text;
    text.reserve(bytes + 8);
    // The loop tests the size only between characters, so the text can overshoot bytes by up to
    // five (a character and a space); the reserve of bytes + 8 covers that.
    for (uint32_t i = 0; text.size() < bytes; ++i) {
        // (i * 7) % 0x50 keeps the code point within 0x1F600 to 0x1F64F; i = 0 gives 0x1F600,
        // written as F0 9F 98 80.
        uint32_t cp = 0x1F600 + i * 7 % 0x50;
        text += static_cast<char>(0xF0);
        text += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
        if (i % 5 == 4) text += ' ';
    }
    return text;
}

BenchText EmojiText() {
    BenchText text{"Emoji", EmojiUTF8(kScriptTextBytes), {}, {}};
    // A four-byte character gives two UTF-16 units and a space gives one, so utf8.size() units are
    // room enough.
    text.utf16.resize(text.utf8.size());
    size_t units = NaiveUTF8ToUTF16(text.utf8.data(), text.utf8.size(), text.utf16.data());
    Require(units != kNaiveError, "the emoji text is not valid UTF-8");
    text.utf16.resize(units);
    text.utf32 = UTF32Of(text.utf8);
    return text;
}

std::vector<Latin1Text> LoadLatin1Texts() {
    std::string latin = ReadCorpus("Latin-Lipsum.utf8.txt");
    std::vector<uint8_t> accented = Accented(latin);
    size_t times = (kScriptTextBytes + accented.size() - 1) / accented.size();
    std::vector<Latin1Text> texts;
    texts.push_back(Latin1Of("Latin-1", RepeatTimes(accented, times)));
    BenchText ascii = AsciiText();
    texts.push_back(Latin1Of("ASCII", std::vector<uint8_t>(ascii.utf8.begin(), ascii.utf8.end())));
    return texts;
}
