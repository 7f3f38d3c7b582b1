// The bytes that the HTML rendering acts on, written once. The rendering pass takes its
// table of byte kinds from these lists, and the skimming of plain runs sixteen bytes at a
// time its comparisons, so a character added to a rule here reaches both; the rule
// itself (what the character becomes) is in the rendering pass, html_render.cpp, except
// for the plain entities, which are listed here whole.
#ifndef TRANSCODER_HTML_RULES_H
#define TRANSCODER_HTML_RULES_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace html_rules {

// A character that becomes an entity wherever it stands, whatever the options.
struct Entity {
    uint8_t character;
    const char* entity;
};

inline constexpr std::array<Entity, 3> kEntities{{{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}}};

// The entity of c, or null when c is none of kEntities.
constexpr const char* EntityOf(int32_t c) {
    for (const Entity& e : kEntities) {
        if (c == e.character) return e.entity;
    }
    return nullptr;
}

// ASCII characters whose rule depends on the options or on where they stand: a tab
// becomes spaces, a line feed a line break or a space, a carriage return goes, and a
// double quote becomes &quot; (with HTMLSPECIAL, alternating bold tags).
inline constexpr std::array<uint8_t, 4> kLayoutCharacters{'\t', '\n', '\r', '"'};

// Every ASCII character that a rule acts on wherever it stands.
inline constexpr auto kActedOnASCII = [] {
    std::array<uint8_t, kLayoutCharacters.size() + kEntities.size()> all{};
    size_t at = 0;
    for (uint8_t c : kLayoutCharacters) all[at++] = c;
    for (const Entity& e : kEntities) all[at++] = e.character;
    return all;
}();

// A space is acted on only after a blank (a space or a line feed): it goes, or with
// KEEPLAYOUT becomes &nbsp;. After any other character it stays.
inline constexpr uint8_t kSpace = ' ';

// Lead bytes whose characters may be overlong forms of ASCII, of characters that a rule
// acts on among them: such a character is read through the library. No other lead
// byte's character can be ASCII. A trail byte right after an ASCII character (a stray
// one) is read through the library as well: the decoder steps back from it.
inline constexpr std::array<uint8_t, 4> kReadableLeads{0xC0, 0xC1, 0xE0, 0xF0};

}  // namespace html_rules

#endif
