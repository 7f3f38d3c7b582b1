#!/usr/bin/env bash
# Installs the Debian packages the build needs when the machine lacks them.
#   install-packages.sh [COMMAND:PACKAGE ...]
set -euo pipefail
needed=()
command -v cmake >/dev/null || needed+=(cmake)
command -v ninja >/dev/null || needed+=(ninja-build)
command -v g++ >/dev/null || needed+=(g++)
# Further needs as COMMAND:PACKAGE, e.g. clang++:clang for the tests' clang build, or
# as /PATH:PACKAGE for a package that brings no command, e.g. a library's header:
# /usr/include/gtest/gtest.h:libgtest-dev from a script that builds the tests, the only
# part of the build that needs GoogleTest.
for need in "$@"; do
    what=${need%%:*}
    if [[ $what == /* ]]; then
        [ -e "$what" ] || needed+=("${need#*:}")
    else
        command -v "$what" >/dev/null || needed+=("${need#*:}")
    fi
done
if [ ${#needed[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    # A fresh system has empty package lists: nothing could be found without them.
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${needed[@]}"
fi
