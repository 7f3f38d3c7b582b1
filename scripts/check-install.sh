#!/usr/bin/env bash
# Checks ovix as another project gets it: installed into a scratch prefix, the examples
# built against that install through find_package(Ovix) and through pkg-config and run,
# and the Debian package unpacked into a scratch root and its programs run from there.
# Nothing outside the build directory and the scratch directories is touched.
#   check-install.sh              a release build of its own in build/install-check
#   check-install.sh BUILD_DIR    an existing, complete build without sanitizers (e.g.
#                                 build/release): the examples are not sanitized
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh pkg-config:pkg-config dpkg-deb:dpkg readelf:binutils man:man-db \
    lintian:lintian
step() { echo "== $*"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ $# -eq 0 ]; then
    build=build/install-check
    step "building into $build"
    ./scripts/quietly.sh cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DOVIX_BUILD_TESTS=OFF
    ./scripts/quietly.sh cmake --build "$build"
else
    build=$1
    [ -f "$build/CMakeCache.txt" ] || fail "$build is no configured build"
    if grep -q '^OVIX_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
        fail "$build is sanitized: programs outside it cannot load its library"
    fi
fi
build=$(realpath "$build")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovix-install-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset OVIX_LIBS
printf 'Gr\xc3\xbc\xc3\x9fe, \xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1\n' >"$scratch/sample.txt"

# ChartStat on the sample must count its two Latin-1 Supplement letters.
run_chartstat() {
    local out
    out=$("$1" "$scratch/sample.txt") || fail "$1 answered $?: $out"
    grep -q '2 code points .* in "Latin-1 Supplement" code chart' <<<"$out" ||
        fail "$1 printed: $out"
}

step "installing into a scratch prefix"
prefix=$scratch/prefix
./scripts/quietly.sh cmake --install "$build" --prefix "$prefix"
library=$(find "$prefix" -name 'libovix.so.*.*' -type f)
[ -n "$library" ] || fail "no libovix.so.* installed"
# Captured first: grep -q stops reading early, which pipefail would count against the writer.
dynamic=$(readelf -d "$library")
grep -q 'SONAME.*\[libovix\.so\.10\]' <<<"$dynamic" || fail "$library: no soname libovix.so.10"
run_chartstat "$prefix/bin/ChartStat"
# The terms travel with the install: ours, the Unicode data's, the Encoding Standard's,
# and all in Debian's form.
check_terms() {
    local doc=$1
    grep -q '^Copyright (c) 2026 The ovix developers$' "$doc/LICENSE" ||
        fail "$doc/LICENSE: not the MIT licence of the ovix developers"
    grep -q 'UNICODE, INC. LICENSE AGREEMENT - DATA FILES AND SOFTWARE' \
        "$doc/LICENSE.unicode-data" || fail "$doc/LICENSE.unicode-data: no Unicode terms"
    grep -q 'Creative Commons Attribution 4.0 International Public License' \
        "$doc/LICENSE.encoding-standard" ||
        fail "$doc/LICENSE.encoding-standard: no terms of the Encoding Standard"
    check_copyright "$doc/copyright"
}
check_copyright() {
    local copyright=$1
    [ "$(head -1 "$copyright")" = \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "$copyright: not in Debian's machine-readable form"
    grep -q '^License: Expat$' "$copyright" || fail "$copyright: no Expat licence"
    grep -q '^Files: tools/tablegen/ucd/\*$' "$copyright" ||
        fail "$copyright: no paragraph for the Unicode data"
    grep -q '^ UNICODE, INC. LICENSE AGREEMENT - DATA FILES AND SOFTWARE$' "$copyright" ||
        fail "$copyright: no Unicode terms"
    grep -q '^Files: tools/tablegen/encoding-standard/\*$' "$copyright" ||
        fail "$copyright: no paragraph for the Encoding Standard's index files"
    grep -q '^License: CC-BY-4.0$' "$copyright" || fail "$copyright: no CC-BY-4.0 terms"
}
step "the licences are installed"
check_terms "$prefix/share/doc/ovix"
# A build without test hooks, as a user's is (and as this script's own build), must not
# let the tests' variable make a program fail: the first allocation would end the count.
if grep -q '^OVIX_TEST_HOOKS:BOOL=OFF' "$build/CMakeCache.txt"; then
    step "programs built without test hooks ignore OVIX_FAIL_ALLOCATION"
    OVIX_FAIL_ALLOCATION=1 run_chartstat "$prefix/bin/ChartStat"
else
    step "test hooks are built in: OVIX_FAIL_ALLOCATION is checked by a build without them"
fi

step "examples through find_package(Ovix)"
./scripts/quietly.sh cmake -S examples -B "$scratch/examples" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release
./scripts/quietly.sh cmake --build "$scratch/examples"
"$scratch/examples/detect_and_convert" >"$scratch/c.out" || fail "$(cat "$scratch/c.out")"
"$scratch/examples/code_points" >"$scratch/cpp.out" || fail "$(cat "$scratch/cpp.out")"

step "the C example through pkg-config"
pcdir=$(dirname "$(find "$prefix" -name ovix.pc)")
export PKG_CONFIG_PATH=$pcdir
[ "$(pkg-config --modversion ovix)" = "10.17" ] || fail "ovix.pc: version $(pkg-config --modversion ovix)"
# shellcheck disable=SC2046 # the flags are words of their own
cc -std=c99 -Wall -Wextra -Werror examples/detect_and_convert.c $(pkg-config --cflags --libs ovix) \
    -o "$scratch/detect_and_convert_pc"
LD_LIBRARY_PATH=$(pkg-config --variable=libdir ovix) "$scratch/detect_and_convert_pc" \
    >"$scratch/pc.out" || fail "$(cat "$scratch/pc.out")"

step "built as a part of another project: add_subdirectory and Ovix::ovix"
# ovix must give such a project the library alone, named as installed, and no programs,
# tests, install rules or package of its own.
consumer=$scratch/consumer
mkdir -p "$consumer"
cat >"$consumer/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(consumer LANGUAGES C CXX)
add_subdirectory("$PWD" ovix)
add_executable(app app.c)
target_link_libraries(app PRIVATE Ovix::ovix)
EOF
cat >"$consumer/app.c" <<'EOF'
#include <ovix/ovix.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    const char* text = "Gr\xc3\xbc\xc3\x9f" "e";
    const struct OvixVersionInfo* info = OvixVersion();
    if (UTF8StrLen(text) != 5 || info->version != OVIX_VERSION ||
        strcmp(info->unicode, "10.0.0") != 0) {
        puts("wrong answers");
        return 1;
    }
    puts("ok");
    return 0;
}
EOF
./scripts/quietly.sh cmake -S "$consumer" -B "$consumer/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
./scripts/quietly.sh cmake --build "$consumer/build" --parallel 2
[ "$("$consumer/build/app")" = ok ] || fail "the consumer of the subproject answered wrong"
targets=$(cmake --build "$consumer/build" --target help)
for program in ChartStat Transcoder OvixTest frame_tests; do
    ! grep -q "^$program:" <<<"$targets" || fail "the consumer's build has a target $program"
    [ -z "$(find "$consumer/build" -name "$program" -type f)" ] ||
        fail "the consumer's build made $program"
done
for file in CPackConfig.cmake CTestTestfile.cmake; do
    [ -z "$(find "$consumer/build" -name "$file")" ] || fail "the consumer's build has a $file"
done
# No install rule of ovix's: installing the consumer installs nothing of ovix.
./scripts/quietly.sh cmake --install "$consumer/build" --prefix "$consumer/prefix"
[ ! -e "$consumer/prefix" ] || fail "installing the consumer installed: $(find "$consumer/prefix")"

step "GoogleTest is needed by the tests alone"
# As on a machine without libgtest-dev: a configure without the tests must not look for
# it, and one with them must stop and say how to get it.
./scripts/quietly.sh cmake -S . -B "$scratch/no-gtest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOVIX_BUILD_TESTS=OFF -DOVIX_TEST_HOOKS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
! grep -q '^GTest_DIR' "$scratch/no-gtest/CMakeCache.txt" ||
    fail "a configure without the tests looked for GoogleTest"
status=0
cmake -S . -B "$scratch/no-gtest-tests" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOVIX_BUILD_TESTS=ON -DOVIX_TEST_HOOKS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    >"$scratch/no-gtest.out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the tests were configured without GoogleTest"
grep -q 'apt-get install -y libgtest-dev' "$scratch/no-gtest.out" ||
    fail "no word of how to get GoogleTest: $(cat "$scratch/no-gtest.out")"

step "the static library: libovix.a, and programs that need no libovix to run"
static=$scratch/static
./scripts/quietly.sh cmake -S . -B "$static/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOVIX_STATIC=ON
./scripts/quietly.sh cmake --build "$static/build" --parallel 2
./scripts/quietly.sh cmake --install "$static/build" --prefix "$static/prefix"
archive=$(find "$static/prefix" -name libovix.a)
[ -n "$archive" ] || fail "a static build installed no libovix.a"
[ -z "$(find "$static/prefix" -name 'libovix.so*' -o -name ovix.library -o -name ChartStat)" ] ||
    fail "a static build installed a shared library or a program"
# The whole library is inside: the operations, the kernels and the character tables.
symbols=$(nm -C --defined-only "$archive")
for symbol in ' T UTF8StrLen$' ' T OvixVersion$' ' T ovix::kernels::SwapUnits16(' \
    ' [RD] CodeCharts$' ' [RD] PropWords$'; do
    grep -q -- "$symbol" <<<"$symbols" || fail "libovix.a lacks$symbol"
done
# Each program must run without any libovix: ldd names none, and none is on the path.
check_static() {
    "$1" >"$1.out" || fail "$1: $(cat "$1.out")"
    local needs
    needs=$(ldd "$1")
    ! grep -q libovix <<<"$needs" || fail "$1 needs a libovix: $needs"
}
./scripts/quietly.sh cmake -S examples -B "$static/examples" -G Ninja \
    -DCMAKE_PREFIX_PATH="$static/prefix" -DCMAKE_BUILD_TYPE=Release
./scripts/quietly.sh cmake --build "$static/examples"
check_static "$static/examples/detect_and_convert"
check_static "$static/examples/code_points"
pc=$(find "$static/prefix" -name ovix.pc)
grep -q '^Libs.private: -lstdc++$' "$pc" || fail "$pc: no Libs.private for the static library"
# shellcheck disable=SC2046 # the flags are words of their own
cc -std=c99 -Wall -Wextra -Werror examples/detect_and_convert.c \
    $(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --static --cflags --libs ovix) \
    -o "$static/detect_and_convert_pc"
check_static "$static/detect_and_convert_pc"

# The usual split: the run-time library named with its soname, -dev, and the programs.
names="libovix10 libovix-dev ovix"
step "the Debian packages: $names"
./scripts/quietly.sh cpack --config "$build/CPackConfig.cmake" -B "$scratch/deb"
packages=()
for name in $names; do
    package=$(find "$scratch/deb" -maxdepth 1 -name "${name}_10.17-1_*.deb")
    [ -n "$package" ] || fail "cpack made no ${name}_10.17-1 package"
    packages+=("$package")
done
root=$scratch/root
if [ "$(id -u)" -eq 0 ]; then
    # dpkg's own unpacking into a root of its own. That root's database knows none of
    # the run-time packages the machine has, hence --force-depends; configuring would
    # run ldconfig, which belongs to the machine, not to the scratch root.
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status"
    ./scripts/quietly.sh dpkg --root="$root" --force-depends --unpack "${packages[@]}"
    for name in $names; do
        listed=$(dpkg --root="$root" -s "$name")
        grep -q '^Status: install ok unpacked' <<<"$listed" ||
            fail "dpkg does not list $name as unpacked"
    done
else
    for package in "${packages[@]}"; do dpkg -x "$package" "$root"; done
fi
[ -n "$(find "$root/usr" -path '*/ovix/libs/ovix.library' -type l)" ] ||
    fail "the packages lack ovix/libs/ovix.library"
status=0
"$root/usr/bin/Transcoder" >"$scratch/usage" || status=$?
if [ "$status" -ne 5 ] || ! grep -q '^Usage: ' "$scratch/usage"; then
    fail "Transcoder without arguments answered $status: $(head -3 "$scratch/usage")"
fi
run_chartstat "$root/usr/bin/ChartStat"
# Each program the package carries a manual page for is in it too.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    program=$(basename "$page" .1.gz)
    [ -x "$root/usr/bin/$program" ] || fail "the package has a manual page for $program, not $program"
done
for name in $names; do
    check_copyright "$root/usr/share/doc/$name/copyright"
    [ -f "$root/usr/share/doc/$name/changelog.Debian.gz" ] || fail "$name has no changelog"
done
page=$(MANPAGER=cat MANWIDTH=80 man -l "$root/usr/share/man/man1/Transcoder.1.gz" 2>&1) ||
    fail "man: $page"
grep -q 'Transcoder' <<<"$page" || fail "the Transcoder man page renders empty"
# What each package holds, and how: the library alone in the run-time package with its
# shlibs and ldconfig trigger, the link for linking in -dev, stripped binaries.
runtime=$(dpkg-deb -c "${packages[0]}")
! grep -q -e '/usr/include/' -e '/usr/bin/' -e 'libovix\.so ->' <<<"$runtime" ||
    fail "the run-time package holds more than the library"
[ "$(dpkg-deb -I "${packages[0]}" triggers)" = "activate-noawait ldconfig" ] ||
    fail "the run-time package has no ldconfig trigger"
grep -q '^libovix 10 libovix10 ' <<<"$(dpkg-deb -I "${packages[0]}" shlibs)" ||
    fail "the run-time package has no shlibs"
grep -q 'libovix\.so -> ' <<<"$(dpkg-deb -c "${packages[1]}")" || fail "-dev lacks libovix.so"
for binary in "$root/usr/bin/ChartStat" $(find "$root/usr" -name 'libovix.so.*.*'); do
    sections=$(readelf -S "$binary")
    ! grep -q '\.symtab' <<<"$sections" || fail "$binary is not stripped"
done
# lintian must find no error.
errors=$(lintian --tag-display-limit 0 "${packages[@]}" 2>&1 | grep '^E: ' || true)
[ -z "$errors" ] || fail "lintian: $errors"

echo "install, examples, pkg-config and Debian packages: all as expected"
