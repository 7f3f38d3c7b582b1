/*
 * Joins benchmark names, runs Google Benchmark from main, and stops set-up with exit status 2 when
 * a requirement fails.
 */
#include "bench/support/register.h"

#include <cstdio>
#include <cstdlib>

#include "bench/support/check.h"

std::string BenchName(const std::string& operation, const std::string& input,
                      const std::string& implementation) {
    return operation + "/" + input + "/" + implementation;
}

int RunRegistered(int argc, char** argv) {
    // Initialize removes the flags it knows from argv. Anything left over is reported, and the
    // program returns 1 before running.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

void Require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "bench set-up: %s\n", what.c_str());
        std::exit(2);
    }
}
