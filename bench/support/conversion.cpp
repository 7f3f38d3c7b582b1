/*
 * Checks a conversion against its known output, then hands it to timing. RequireConversion runs it
 * once into the caller's output buffer and stops the program on failure or on differing bytes.
 * AddConversion makes that check and then registers the same callable, so the timed runs write
 * into the same buffer.
 */
#include "bench/support/conversion.h"

#include <algorithm>

#include "bench/support/check.h"
#include "bench/support/register.h"

void RequireConversion(const std::string& name, std::span<const uint8_t> expected,
                       std::vector<uint8_t>* output, const Conversion& convert) {
    size_t written = convert(output->data(), output->size());
    // This is checked first so that a failure is not reported as a size mismatch.
    Require(written != SIZE_MAX, name + " failed on input that the library converts");
    Require(
        written == expected.size() && std::equal(expected.begin(), expected.end(), output->begin()),
        name + " wrote " + std::to_string(written) + " bytes that differ from the " +
            std::to_string(expected.size()) + " expected");
}

void AddConversion(const std::string& operation, const std::string& input,
                   const std::string& implementation, size_t inputBytes,
                   std::span<const uint8_t> expected, std::vector<uint8_t>* output,
                   Conversion convert) {
    RequireConversion(BenchName(operation, input, implementation), expected, output, convert);
    AddThroughput(operation, input, implementation, static_cast<int64_t>(inputBytes),
                  [output, convert]() { return convert(output->data(), output->size()); });
}
