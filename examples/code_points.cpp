// ovix from C++ through its header-only layer: string views and spans instead of
// pointer pairs, and a range over the code points of a UTF-8 text. Each step checks
// its answer; the exit status is the number of wrong answers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ovix/ovix.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Prints each answer's check and counts the wrong ones.
struct Checks {
    int failures = 0;
    void operator()(bool holds, const char* what) {
        std::printf("%-50s %s\n", what, holds ? "ok" : "WRONG");
        if (!holds) ++failures;
    }
};

}  // namespace

int main() {
    Checks Check;
    // Greek, German, an emoji, and one byte that is no UTF-8 at all.
    const std::string_view text =
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 Gr\xC3\xBC\xC3\x9F"
        "e "
        "\xF0\x9F\x98\x80 \x80!";

    // Damage beside valid characters above 0x7F fits no encoding: neither UTF-8 nor an
    // accident of Latin-1.
    Check(ovix::DetectEncoding(text) == ENC_UNKNOWN, "with the stray byte: unknown");
    Check(ovix::DetectEncoding(text.substr(0, text.size() - 2)) == ENC_UTF8_GUESSED,
          "without it: guessed UTF-8");

    // Every element is a code point, or a negative value where the text is damaged.
    std::vector<CodePoint> points;
    for (CodePoint cp : ovix::CodePoints(text)) points.push_back(cp);
    const std::vector<CodePoint> expected = {
        0x395, 0x3BB, 0x3BB, 0x3AC, 0x3B4, 0x3B1,   ' ', 'G',
        'r',   0xFC,  0xDF,  'e',   ' ',   0x1F600, ' ', OVIX_ERROR_RESYNC,
        '!'};
    Check(points == expected, "17 elements, the stray byte one error");

    // To UTF-16: the emoji takes a surrogate pair. The stray byte ends the conversion
    // with an error; what came before it is in the output.
    std::vector<uint16_t> units(text.size());
    const char* stop = nullptr;
    const std::string_view valid = text.substr(0, text.size() - 2);
    int32_t written = ovix::UTF8ToUTF16(valid, units, &stop);
    Check(written == 2 * 16 && stop == valid.data() + valid.size(), "valid part: 16 UTF-16 units");
    Check(units[13] == 0xD83D && units[14] == 0xDE00, "U+1F600 as D83D DE00");
    std::vector<uint16_t> again(text.size());
    written = ovix::UTF8ToUTF16(text, again, nullptr);
    Check(written < 0 && std::equal(units.begin(), units.begin() + 16, again.begin()),
          "whole text: an error after the valid part");

    const ovix::CharCounts counts = ovix::UTF8CountChars(valid);
    std::printf("%u characters, %u columns, %u bytes\n", counts.characters, counts.columns,
                counts.bytes);
    Check(counts.characters == 15 && counts.bytes == valid.size(), "15 characters counted");

    // In place, within the string's own buffer; the last argument is the last byte the
    // text may grow into.
    std::string greek = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1";
    const std::size_t length = greek.size();
    greek.resize(length + 8);
    bool converted = UTF8ToUpper(greek.data(), UINT32_MAX, &greek[greek.size() - 1]) >= 0;
    greek.resize(std::strlen(greek.c_str()));
    std::printf("upper case: %s\n", greek.c_str());
    Check(converted && greek == "\xCE\x95\xCE\x9B\xCE\x9B\xCE\x86\xCE\x94\xCE\x91",
          "upper case in place: \"ΕΛΛΆΔΑ\"");
    Check(UTF8StrICmp(greek.c_str(), "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1") == 0,
          "equal to \"ελλάδα\" without case");

    // The pattern describes a beginning of the text; the answer is where it ends.
    const std::string words(valid);
    const char* after = UTF8MatchPattern(words.c_str(),
                                         "#?gr(\xC3\xBC|ue)\xC3\x9F"
                                         "e",
                                         1);
    Check(after != nullptr && std::string_view(after) == " \xF0\x9F\x98\x80 ",
          "\"#?gr(ü|ue)ße\" matches up to the emoji");

    std::printf(Check.failures == 0 ? "all as expected\n" : "%d wrong answers\n", Check.failures);
    return Check.failures;
}
