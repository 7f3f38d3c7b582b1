// Registration of an operation that answers one number: each implementation is run
// once and must answer what the library answers before it is timed.
#pragma once

#include <cstdint>
#include <string>

#include "bench/support/check.h"
#include "bench/support/register.h"

template <typename Body>
void AddCounted(const std::string& operation, const std::string& input,
                const std::string& implementation, size_t inputBytes, uint64_t expected,
                Body body) {
    uint64_t answer = static_cast<uint64_t>(body());
    Require(answer == expected, BenchName(operation, input, implementation) + " answers " +
                                    std::to_string(answer) + " where the library answers " +
                                    std::to_string(expected));
    AddThroughput(operation, input, implementation, static_cast<int64_t>(inputBytes), body);
}
