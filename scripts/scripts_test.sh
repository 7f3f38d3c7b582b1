#!/usr/bin/env bash
# Tests of the set-up scripts: install-packages.sh against a stand-in apt-get,
# quietly.sh with commands that succeed and fail, run-suite.sh on empty and tested trees.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ovix-scripts.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

expect_eq() { # what, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

# A PATH of stand-ins only: apt-get and sudo write what they were asked to a log, id
# answers the user id given in FAKE_UID, and the build tools exist only when asked.
fake=$work/bin
mkdir -p "$fake"
cat >"$fake/apt-get" <<'END'
#!/bin/bash
echo "apt-get $*" >>"$APT_LOG"
[ "$1" != "${FAKE_APT_FAIL:-}" ]
END
cat >"$fake/sudo" <<'END'
#!/bin/bash
echo "sudo" >>"$APT_LOG"
exec "$@"
END
cat >"$fake/id" <<'END'
#!/bin/bash
echo "$FAKE_UID"
END
ln -s "$(command -v env)" "$fake/env"
chmod +x "$fake"/*

# Runs install-packages.sh with the tools named present; sets log and status.
install_with() { # uid, tools present...
    local uid=$1
    shift
    rm -f "$fake/cmake" "$fake/ninja" "$fake/g++" "$fake/clang++"
    for tool in "$@"; do
        printf '#!/bin/bash\n' >"$fake/$tool"
        chmod +x "$fake/$tool"
    done
    : >"$work/apt.log"
    APT_LOG=$work/apt.log FAKE_UID=$uid PATH=$fake /bin/bash "$here/install-packages.sh" \
        ${NEEDS-} >/dev/null 2>&1
    status=$?
    log=$(cat "$work/apt.log")
}

update="apt-get update"
install="apt-get install -y"

install_with 0 cmake ninja g++
expect_eq "nothing missing: status" 0 "$status"
expect_eq "nothing missing: apt-get not called" "" "$log"

install_with 0
expect_eq "all missing as root: status" 0 "$status"
expect_eq "all missing as root: update, then install" \
    "$update"$'\n'"$install cmake ninja-build g++" "$log"

install_with 1000 cmake g++
expect_eq "ninja missing as a user: status" 0 "$status"
expect_eq "ninja missing as a user: both through sudo" \
    "sudo"$'\n'"$update"$'\n'"sudo"$'\n'"$install ninja-build" "$log"

NEEDS=clang++:clang install_with 0 cmake ninja g++
expect_eq "a further need missing: status" 0 "$status"
expect_eq "a further need missing: its package" "$update"$'\n'"$install clang" "$log"

NEEDS=clang++:clang install_with 0 cmake ninja g++ clang++
expect_eq "a further need present: status" 0 "$status"
expect_eq "a further need present: apt-get not called" "" "$log"

# GoogleTest only when a caller that builds the tests names its header.
NEEDS=$work/include/gtest/gtest.h:libgtest-dev install_with 0 cmake ninja g++
expect_eq "a missing header: status" 0 "$status"
expect_eq "a missing header: its package" "$update"$'\n'"$install libgtest-dev" "$log"

mkdir -p "$work/include/gtest" && : >"$work/include/gtest/gtest.h"
NEEDS=$work/include/gtest/gtest.h:libgtest-dev install_with 0 cmake ninja g++
expect_eq "a present header: status" 0 "$status"
expect_eq "a present header: apt-get not called" "" "$log"

FAKE_APT_FAIL=update install_with 0 cmake g++
expect_eq "failed update: status" 1 "$status"
expect_eq "failed update: nothing installed" "$update" "$log"

# quietly.sh: the command's output only when it fails, and its status.
noisy() { # status
    printf '#!/bin/bash\necho to-stdout\necho to-stderr >&2\nexit %s\n' "$1"
}
noisy 0 >"$work/succeeds"
noisy 3 >"$work/fails"
chmod +x "$work/succeeds" "$work/fails"
mkdir "$work/tmp"

TMPDIR=$work/tmp "$here/quietly.sh" "$work/succeeds" >"$work/out" 2>"$work/err"
expect_eq "quietly, success: status" 0 "$?"
expect_eq "quietly, success: no output" "" "$(cat "$work/out" "$work/err")"

TMPDIR=$work/tmp "$here/quietly.sh" "$work/fails" >"$work/out" 2>"$work/err"
expect_eq "quietly, failure: status" 3 "$?"
expect_eq "quietly, failure: nothing on stdout" "" "$(cat "$work/out")"
expect_eq "quietly, failure: the command's output" \
    "to-stdout"$'\n'"to-stderr"$'\n'"Failed with status 3: $work/fails" "$(cat "$work/err")"

expect_eq "quietly leaves no log behind" "" "$(ls -A "$work/tmp")"

# run-suite.sh: a tree whose suite is empty fails the run; one with a passing test passes.
mkdir "$work/empty-tree" "$work/tested-tree"
: >"$work/empty-tree/CTestTestfile.cmake"
echo 'add_test(passes "/bin/true")' >"$work/tested-tree/CTestTestfile.cmake"
"$here/run-suite.sh" "$work/empty-tree" >/dev/null 2>&1
expect_eq "run-suite, no tests: fails" failed "$([ $? -ne 0 ] && echo failed)"
"$here/run-suite.sh" "$work/tested-tree" >/dev/null 2>&1
expect_eq "run-suite, a passing test: status" 0 "$?"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
