// Texts made of a script's mix of code points: ranges, each with a weight, drawn from by
// a seeded generator, so that a test meets the same text in every run.
#ifndef OVIX_TESTS_REFERENCE_WEIGHTED_SCRIPTS_H
#define OVIX_TESTS_REFERENCE_WEIGHTED_SCRIPTS_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace reference {

struct Script {
    const char* name;
    struct Range {
        uint32_t first, last;
        unsigned weight;
    };
    std::vector<Range> ranges;
};

// The script of that name in a table of them, or the table's first one.
template <size_t kCount>
const Script& ScriptNamed(const Script (&scripts)[kCount], const std::string& name) {
    for (const Script& script : scripts) {
        if (script.name == name) return script;
    }
    return scripts[0];
}

inline std::vector<uint32_t> CodePoints(const Script& script, size_t count, unsigned seed) {
    std::mt19937 random(seed);
    unsigned total = 0;
    for (const auto& range : script.ranges) total += range.weight;
    std::vector<uint32_t> points;
    for (size_t i = 0; i < count; ++i) {
        unsigned pick = random() % total;
        for (const auto& range : script.ranges) {
            if (pick < range.weight) {
                points.push_back(range.first + random() % (range.last - range.first + 1));
                break;
            }
            pick -= range.weight;
        }
    }
    return points;
}

}  // namespace reference

#endif
