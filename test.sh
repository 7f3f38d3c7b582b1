#!/usr/bin/env bash
# Builds everything and runs every test: a debug build, the same under AddressSanitizer
# and UBSan, and release builds with GCC and with clang; then checks the install, the
# examples and the Debian package, and runs every fuzz target briefly on its seeds.
# Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-packages.sh clang++:clang
run_variant() {
    local name=$1
    shift
    ./scripts/quietly.sh cmake -S . -B "build/$name" -G Ninja -DOVIX_WARNINGS_AS_ERRORS=ON "$@"
    cmake --build "build/$name"
    ctest --test-dir "build/$name" --output-on-failure -j2
}
run_variant debug -DCMAKE_BUILD_TYPE=Debug
run_variant asan -DCMAKE_BUILD_TYPE=Debug -DOVIX_SANITIZE=ON
run_variant release -DCMAKE_BUILD_TYPE=Release
./scripts/check-install.sh build/release
run_variant clang-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang
./scripts/fuzz.sh 10
