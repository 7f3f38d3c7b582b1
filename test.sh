#!/usr/bin/env bash
# Builds everything and runs every test: once as a normal build, once under
# AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-packages.sh
for variant in debug asan; do
    options=(-DCMAKE_BUILD_TYPE=Debug)
    [ "$variant" = asan ] && options+=(-DOVIX_SANITIZE=ON)
    ./scripts/quietly.sh cmake -S . -B "build/$variant" -G Ninja "${options[@]}"
    cmake --build "build/$variant"
    ctest --test-dir "build/$variant" --output-on-failure -j2
done
