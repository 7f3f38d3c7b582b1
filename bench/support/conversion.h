// Registration of a conversion whose output is known: it is run once and compared
// before it is timed, so that a peer set up to compute something else stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Writes into dest and answers the bytes written, or SIZE_MAX on failure.
using Conversion = std::function<size_t(uint8_t* dest, size_t destBytes)>;

// Runs the conversion once and stops the program when its output differs from expected.
void RequireConversion(const std::string& name, std::span<const uint8_t> expected,
                       std::vector<uint8_t>* output, const Conversion& convert);

// Every conversion writes into the one output buffer: the suites run one at a time.
void AddConversion(const std::string& operation, const std::string& input,
                   const std::string& implementation, size_t inputBytes,
                   std::span<const uint8_t> expected, std::vector<uint8_t>* output,
                   Conversion convert);

template <typename Unit>
std::span<const uint8_t> AsBytes(const std::vector<Unit>& units) {
    return {reinterpret_cast<const uint8_t*>(units.data()), units.size() * sizeof(Unit)};
}

inline std::span<const uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
