#!/usr/bin/env bash
# Builds the benchmark suites (Release, build/bench), runs each one and writes one
# table of throughputs per operation, input and implementation, with the ratio of ours
# to the fastest peer: build/bench/results.md (the JSON of every suite lies beside it
# in build/bench/results/).
#   bench.sh [SUITE...]    suites: transcoders detection lengths characters strings validate
# BENCH_MIN_TIME (seconds per measurement, default 0.05) and BENCH_REPETITIONS (default
# 3; the table shows the median) trade time for steadiness. BENCH_UCD_DIR names a folder
# of another Unicode release to build the character tables from, as -DOVIX_UCD_DIR does
# (empty: the 10.0.0 files kept in the tree).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh python3:python3 \
    /usr/include/benchmark/benchmark.h:libbenchmark-dev \
    /usr/include/unicode/ucasemap.h:libicu-dev \
    /usr/include/utf8proc.h:libutf8proc-dev
build=build/bench
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(transcoders detection lengths characters strings validate)
./scripts/quietly.sh cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOVIX_BUILD_BENCH=ON -DOVIX_BUILD_TESTS=OFF -DOVIX_UCD_DIR="${BENCH_UCD_DIR:-}"
./scripts/quietly.sh cmake --build "$build" --target "${suites[@]/#/bench_}"

mkdir -p "$build/results"
jsons=()
for suite in "${suites[@]}"; do
    echo "Running $suite"
    json=$build/results/$suite.json
    "$build/bin/bench_$suite" --benchmark_min_time="${BENCH_MIN_TIME:-0.05}" \
        --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$json" --benchmark_out_format=json >"$build/results/$suite.txt"
    jsons+=("$json")
done

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD 2>/dev/null || commit="$commit (with changes not committed)"
python3 bench/report.py "# Benchmarks" "" \
    "Commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end." \
    "Kernel level: ${OVIX_KERNEL_LEVEL:-the best the processor runs}." \
    "Character tables of Unicode $(sed -n 's/^#define OVIX_UNICODE_VERSION "\(.*\)"$/\1/p' \
        "$build/generated/ovix_unicode.h")." \
    "Medians of ${BENCH_REPETITIONS:-3} runs; rates from processor time per iteration." \
    "MB/s counts bytes of input; M/s millions of lookups (or of strings) per second." \
    -- "${jsons[@]}" >"$build/results.md"
echo "Wrote $build/results.md"
