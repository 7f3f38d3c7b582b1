#!/usr/bin/env bash
# Runs the tests of a configured build tree. A run that finds no tests fails: a tree
# configured without them (an earlier run.sh leaves tests off in its cache) must not
# pass for a tested one.
#   run-suite.sh TREE
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 TREE" >&2
    exit 2
fi
exec ctest --test-dir "$1" --output-on-failure --no-tests=error -j2
