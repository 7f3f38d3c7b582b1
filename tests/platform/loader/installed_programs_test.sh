#!/usr/bin/env bash
# Installed programs open the library below the prefix they were installed under, not
# the one the build was configured with: install the build into a scratch prefix, move
# that prefix elsewhere, and run ChartStat from it with no OVIX_LIBS.
#   installed_programs_test.sh BUILD_DIR       (CMAKE: the cmake to install with)
set -euo pipefail
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovix-installed.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"${CMAKE:-cmake}" --install "$build" --prefix "$scratch/first" >"$scratch/install.log" ||
    fail "install: $(cat "$scratch/install.log")"
mv "$scratch/first" "$scratch/moved"
prefix=$scratch/moved
unset OVIX_LIBS

# The name the loader opens is a link to the versioned file that programs link.
named=$(find "$prefix" -name ovix.library)
[ -n "$named" ] || fail "no ovix.library under the prefix"
linked=$(find "$prefix" -name 'libovix.so.*.*' -type f)
[ "$(realpath "$named")" = "$(realpath "$linked")" ] ||
    fail "$named does not lead to $linked"

printf 'Gr\xc3\xbc\xc3\x9fe\n' >"$scratch/sample.txt"
status=0
LD_DEBUG=files "$prefix/bin/ChartStat" "$scratch/sample.txt" >"$scratch/out" 2>"$scratch/debug" ||
    status=$?
[ "$status" -eq 0 ] || fail "ChartStat answered $status: $(cat "$scratch/out")"
grep -q '2 code points .* in "Latin-1 Supplement" code chart' "$scratch/out" ||
    fail "unexpected output: $(cat "$scratch/out")"
# The copy that was opened is the moved prefix's, not one under the configured prefix.
loaded=$(sed -n 's/.*file=\([^ ]*ovix\.library\) .*dynamically loaded.*/\1/p' "$scratch/debug")
if [ -z "$loaded" ] || [ "$(realpath "$loaded")" != "$(realpath "$named")" ]; then
    fail "ovix.library was not loaded from $named but from '$loaded'"
fi
echo "ChartStat ran from a moved install and opened $named"
