// HTML rendering, its rules' bytes: the bytes that the rendering acts on, written once.
// The rendering pass (html_render.cpp) builds its table of byte kinds from these lists
// and the skimming of plain runs (html_plain_blocks.cpp) its comparisons, so a character
// added to a rule here reaches both. What a character becomes is the rendering pass's
// business, except for the plain entities, which are listed here whole.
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

inline constexpr auto kEntities =
    std::to_array<Entity>({{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}});

// The entity of c, or null when c is none of kEntities.
constexpr const char* EntityOf(int32_t c) {
    for (const Entity& e : kEntities) {
        if (c == e.character) return e.entity;
    }
    return nullptr;
}

// ASCII characters whose rule depends on the options or on where they stand: a tab
// becomes a space or goes (with KEEPLAYOUT, blanks of the tab width), a line feed a
// line break or a space, a carriage return goes, and a double quote becomes &quot;
// (with HTMLSPECIAL, alternating bold tags).
inline constexpr auto kLayoutCharacters = std::to_array<uint8_t>({'\t', '\n', '\r', '"'});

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
inline constexpr auto kReadableLeads = std::to_array<uint8_t>({0xC0, 0xC1, 0xE0, 0xF0});

}  // namespace html_rules

#endif
