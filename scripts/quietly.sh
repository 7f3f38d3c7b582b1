#!/usr/bin/env bash
# Runs a command with its output held back: nothing is shown when it succeeds, all of
# it (on standard error) when it fails. Both streams are kept, because build tools
# such as Ninja write compiler errors to standard output. Exits with the command's
# status.
set -uo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi
log=$(mktemp "${TMPDIR:-/tmp}/ovix-step.XXXXXX") || exit 1
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "Failed with status $status: $*" >&2
fi
exit "$status"
