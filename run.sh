#!/usr/bin/env bash
# Builds the library and the programs, then runs one of them.
#   ./run.sh                      the demo: ChartStat on the bundled sample text
#   ./run.sh ChartStat FILE       a program of the build with its arguments
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-packages.sh
# Quiet when all goes well; the whole output of a step that fails.
./scripts/quietly.sh cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOVIX_BUILD_TESTS=OFF
./scripts/quietly.sh cmake --build build/release
if [ $# -eq 0 ]; then
    echo "ChartStat data/sample.txt"
    exec build/release/bin/ChartStat data/sample.txt
fi
program=$1
shift
if [ ! -x "build/release/bin/$program" ]; then
    echo "No program \"$program\" in this build; there are:" >&2
    ls build/release/bin >&2
    exit 10
fi
exec "build/release/bin/$program" "$@"
