// Registration of one measurement: names are "operation/input/implementation", which
// the report script splits to build its table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>

std::string BenchName(const std::string& operation, const std::string& input,
                      const std::string& implementation);

// Times body() once per iteration; the rate is reported as bytes of input per second.
template <typename Body>
void AddThroughput(const std::string& operation, const std::string& input,
                   const std::string& implementation, int64_t inputBytes, Body body) {
    benchmark::RegisterBenchmark(BenchName(operation, input, implementation).c_str(),
                                 [inputBytes, body](benchmark::State& state) mutable {
                                     for (auto _ : state) {
                                         auto result = body();
                                         benchmark::DoNotOptimize(result);
                                         benchmark::ClobberMemory();
                                     }
                                     state.SetBytesProcessed(state.iterations() * inputBytes);
                                 });
}

// For operations that change their input: prepare() restores it before each iteration
// and is not timed.
template <typename Prepare, typename Body>
void AddInPlace(const std::string& operation, const std::string& input,
                const std::string& implementation, int64_t inputBytes, Prepare prepare, Body body) {
    benchmark::RegisterBenchmark(BenchName(operation, input, implementation).c_str(),
                                 [inputBytes, prepare, body](benchmark::State& state) mutable {
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         prepare();
                                         state.ResumeTiming();
                                         auto result = body();
                                         benchmark::DoNotOptimize(result);
                                         benchmark::ClobberMemory();
                                     }
                                     state.SetBytesProcessed(state.iterations() * inputBytes);
                                 });
}

// Times body() once per iteration; the rate is reported as lookups per second.
template <typename Body>
void AddLookups(const std::string& operation, const std::string& input,
                const std::string& implementation, int64_t lookups, Body body) {
    benchmark::RegisterBenchmark(BenchName(operation, input, implementation).c_str(),
                                 [lookups, body](benchmark::State& state) mutable {
                                     for (auto _ : state) {
                                         auto result = body();
                                         benchmark::DoNotOptimize(result);
                                     }
                                     state.SetItemsProcessed(state.iterations() * lookups);
                                 });
}

// Runs what the suite registered, with Google Benchmark's command line.
int RunRegistered(int argc, char** argv);
