// Source files written to break a reader: every kind of damage a UTF-8 decoder meets,
// and random bytes. Each program's end-to-end tests feed them to it.
#ifndef TESTS_HOSTILE_INPUTS_H
#define TESTS_HOSTILE_INPUTS_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Valid text in several scripts with, between its words, lone trail bytes, sequences cut
// short (also at the very end), overlong forms of ASCII and of other characters,
// encoded surrogates, values above U+10FFFF, 5- and 6-byte forms, 0xFE, 0xFF and NUL.
inline std::string UTF8DecoderStress() {
    using namespace std::string_literals;
    const std::string damage[] = {
        "\x80"s,
        "\xBF\x80\xBF"s,
        "\xC3"s,
        "\xE2\x82"s,
        "\xF0\x9F\x98"s,
        "\xC0\xBC"s,
        "\xC1\xBF"s,
        "\xE0\x80\xBC"s,
        "\xE0\x9F\xBF"s,
        "\xF0\x80\x80\xBC"s,
        "\xF0\x8F\xBF\xBF"s,
        "\xED\xA0\x80"s,
        "\xED\xBF\xBF"s,
        "\xED\xA0\xBD\xED\xB8\x80"s,
        "\xF4\x90\x80\x80"s,
        "\xF7\xBF\xBF\xBF"s,
        "\xF8\x88\x80\x80\x80"s,
        "\xFC\x84\x80\x80\x80\x80"s,
        "\xFE"s,
        "\xFF"s,
        "\xFE\xFF"s,
        "\0"s,
        "\xC3\x28"s,
        "\xE2\x28\xA1"s,
        "\xF0\x28\x8C\xBC"s,
    };
    const std::string words[] = {"plain ", "Grüße ", "Привет ", "中文 ",
                                 "😀 ",     "<&\"> ", "\r\n",    "\t"};
    std::string text;
    for (size_t i = 0; i < std::size(damage); ++i) {
        text += words[i % std::size(words)] + damage[i] + words[(i + 3) % std::size(words)];
    }
    return text + "\xE2\x82";  // cut off by the end of the file
}

// Reproducible random files: a few sizes around the programs' chunk lengths.
inline std::vector<std::string> RandomSources(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::string> sources;
    for (size_t size : {1u, 2u, 3u, 4u, 5u, 63u, 64u, 127u, 128u, 1023u, 1024u, 1025u, 4099u}) {
        std::string bytes(size, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
        sources.push_back(bytes);
    }
    return sources;
}

// What a sanitizer or the C++ runtime prints when it ends a program.
inline bool ShowsACrash(const std::string& output) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer",
                             "runtime error:", "terminate called", "Segmentation fault"}) {
        if (output.find(mark) != std::string::npos) return true;
    }
    return false;
}

#endif
