#!/usr/bin/env bash
# Builds everything and runs every test: a debug build, the same under AddressSanitizer
# and UBSan, and release builds with GCC and with clang, those two again with the fast
# paths lowered to SSE2 and to plain code; then checks the install, the examples and
# the Debian package, converts and counts a source larger than 4 GiB once, builds the
# tables once more from the system's current Unicode release and compares them with ICU,
# and runs every fuzz target briefly on its seeds.
# Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-packages.sh clang++:clang /usr/include/gtest/gtest.h:libgtest-dev
# Only ChartStat's Dask driver test needs it; where it cannot be had, that test is skipped.
./scripts/install-packages.sh /usr/lib/python3/dist-packages/distributed:python3-distributed ||
    echo "python3-distributed could not be installed: the Dask driver's test will be skipped"
# Every option a tree needs is stated, whatever an earlier configure left in its cache.
run_variant() {
    local name=$1
    shift
    ./scripts/quietly.sh cmake -S . -B "build/$name" -G Ninja -DOVIX_WARNINGS_AS_ERRORS=ON \
        -DOVIX_BUILD_TESTS=ON -DOVIX_TEST_HOOKS=ON -DOVIX_UCD_DIR= -DOVIX_ICU_CROSS_CHECK=OFF "$@"
    cmake --build "build/$name"
    ./scripts/run-suite.sh "build/$name"
}
run_variant debug -DCMAKE_BUILD_TYPE=Debug
run_variant asan -DCMAKE_BUILD_TYPE=Debug -DOVIX_SANITIZE=ON
run_variant release -DCMAKE_BUILD_TYPE=Release
# Sources past 4 GiB, once: minutes of work and gigabytes of disk.
./scripts/large-sources-test.sh build/release
# Once more on the paths a processor without AVX2 or AVX-512 takes.
OVIX_KERNEL_LEVEL=sse2 ./scripts/run-suite.sh build/release
./scripts/check-install.sh build/release
# The tables from the Unicode release of Debian's unicode-data package instead of the
# 10.0.0 files kept in the tree, and every code point's answers compared with ICU's.
./scripts/install-packages.sh /usr/share/unicode/Blocks.txt:unicode-data \
    /usr/include/unicode/uchar.h:libicu-dev
run_variant ucd-current -DCMAKE_BUILD_TYPE=Release -DOVIX_UCD_DIR=/usr/share/unicode \
    -DOVIX_ICU_CROSS_CHECK=ON
build/ucd-current/bin/icu_cross_check
run_variant clang-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang
# And on the plain paths alone, which every fast path is compared with.
OVIX_KERNEL_LEVEL=scalar ./scripts/run-suite.sh build/clang-release
./scripts/fuzz.sh 10
