#!/usr/bin/env bash
# The programs on a source larger than 4 GiB, too heavy for every suite run: the
# Transcoder converts a generated UTF-16 file of more than 4 GiB to UTF-8, ChartStat
# counts it alone, in a corpus beside a small file, and the same text fed through a pipe;
# OvixTest counts its code points, and those of more than 2^31 ASCII letters on a pipe.
# Each result is checked against one worked out independently (the repeated block,
# converted by Python, times the number of repetitions), and each run's peak memory as
# the system reports it (at most 32 MiB).
# Needs about 14 GB of free disk where TMPDIR points (default /tmp); skipped, saying so,
# where there is not that much.
#   large-sources-test.sh TREE
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 TREE" >&2
    exit 2
fi
bin=$(cd "$1/bin" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-packages.sh" python3:python3 /usr/bin/time:time
# OVIX_LARGE_BYTES: a smaller source, to try the script itself quickly.
size=${OVIX_LARGE_BYTES:-$((4 << 30))}
base=${TMPDIR:-/tmp}
needed_kib=$((14 * 1024 * 1024))
free_kib=$(df -Pk "$base" | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt "$needed_kib" ]; then
    echo "SKIPPED: the test of sources above 4 GiB needs 14 GB free in $base, which has" \
        "$((free_kib / 1024 / 1024)) GB"
    exit 0
fi
work=$(mktemp -d "$base/ovix-large.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# The block: text of four scripts, a character outside the BMP (a surrogate pair in
# UTF-16), line ends; repeated until the UTF-16 file passes 4 GiB.
python3 - "$root/bench/corpora" "$work" "$size" <<'END'
import sys
corpora, work, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
text = "".join(open(f"{corpora}/{name}-Lipsum.utf8.txt", encoding="utf-8").read()
               for name in ("Latin", "Russian", "Chinese", "Arabic")) + "\U0001F600 \u20AC\n"
block16 = text.encode("utf-16-le")
repeats = size // len(block16) + 2
with open(f"{work}/block.utf8", "wb") as f:
    f.write(text.encode("utf-8"))
with open(f"{work}/repeats", "w") as f:
    f.write(str(repeats))
with open(f"{work}/code_points", "w") as f:
    f.write(str(len(text) * repeats))
with open(f"{work}/source.utf16", "wb") as f:
    f.write(b"\xFF\xFE")
    for _ in range(repeats):
        f.write(block16)
END
repeats=$(cat "$work/repeats")
source_size=$(stat -c %s "$work/source.utf16")
echo "Source: $source_size bytes of UTF-16 ($repeats blocks)"
[ "$source_size" -gt "$size" ] || fail "the source is not larger than $size bytes"

# Peak resident memory of a command in KiB, its exit code beside it.
measured() { # output-file, command...
    local out=$1
    shift
    local status=0
    /usr/bin/time -o "$work/peak" -f '%M' "$@" >"$out" || status=$?
    echo "$status $(tail -1 "$work/peak")"
}
check_run() { # what, "status peak"
    local what=$1 status=${2% *} peak=${2#* }
    echo "$what: exit $status, peak $((peak / 1024)) MiB"
    [ "$status" -eq 0 ] || fail "$what ended with $status"
    [ "$peak" -le $((32 * 1024)) ] || fail "$what took $peak KiB, more than 32 MiB"
}
repeat_block() {
    python3 -c '
import sys
block = open(sys.argv[1], "rb").read()
out = sys.stdout.buffer
for _ in range(int(sys.argv[2])):
    out.write(block)
' "$work/block.utf8" "$repeats"
}

start=$SECONDS
result=$(measured "$work/transcoder.log" "$bin/Transcoder" "$work/source.utf16" "$work/out.utf8")
check_run "Transcoder UTF-16 to UTF-8" "$result"
expected_size=$(($(stat -c %s "$work/block.utf8") * repeats))
[ "$(stat -c %s "$work/out.utf8")" -eq "$expected_size" ] ||
    fail "the UTF-8 destination holds $(stat -c %s "$work/out.utf8") bytes, not $expected_size"
cmp -s "$work/out.utf8" <(repeat_block) || fail "the UTF-8 destination is not the block repeated"
rm -f "$work/out.utf8"

# The count of the block alone, scaled: every count times the repetitions, the shares
# the same.
"$bin/ChartStat" "$work/block.utf8" >"$work/block.report"
python3 - "$work/block.report" "$repeats" "$work/block.utf8" >"$work/expected.report" <<'END'
import re, sys
report, repeats, block = sys.argv[1], int(sys.argv[2]), sys.argv[3]
total = 0
for line in open(report, encoding="utf-8"):
    m = re.match(r"^ *(\d+)( code points .*)$", line.rstrip("\n"))
    if m:
        count = int(m.group(1)) * repeats
        total += count
        print(f"{count: 6d}{m.group(2)}")
    else:
        print(line, end="")
assert total == len(open(block, encoding="utf-8").read()) * repeats
END
result=$(measured "$work/file.report" "$bin/ChartStat" "$work/source.utf16")
check_run "ChartStat on the UTF-16 file" "$result"
cmp -s "$work/file.report" "$work/expected.report" || {
    fail "ChartStat's report on the file differs from the scaled count"
    diff "$work/file.report" "$work/expected.report" | head
}

# The same file in a corpus beside the block: read in chunks there too, with the counts of
# the run on it alone, and a total that is the sum of both files'.
result=$(measured "$work/corpus.json" "$bin/ChartStat" "$work/source.utf16" "$work/block.utf8" JSON)
check_run "ChartStat on a corpus of the UTF-16 file and the block" "$result"
python3 - "$work/corpus.json" "$work/expected.report" "$work/block.report" <<'END' ||
import json, re, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
def charts(report):
    found = []
    for line in open(report, encoding="utf-8"):
        m = re.match(r'^ *(\d+) code points .* in "(.*)" code chart\.$', line.rstrip("\n"))
        if m:
            found.append((m.group(2), int(m.group(1))))
    return sorted(found)
large, block = charts(sys.argv[2]), charts(sys.argv[3])
files = doc["files"]
assert [f["status"] for f in files] == ["counted", "counted"], [f["status"] for f in files]
for entry, expected in zip(files, (large, block)):
    got = sorted((c["name"], c["count"]) for c in entry["charts"])
    assert got == expected, (entry["path"], got, expected)
total = sum(count for _, count in large + block)
assert doc["total"]["code_points"] == total, (doc["total"]["code_points"], total)
END
    fail "the corpus's counts differ from the runs on each file alone"
# OvixTest's count of the code points, against the block's as Python counts them.
result=$(measured "$work/ovixtest.log" "$bin/OvixTest" "$work/source.utf16")
check_run "OvixTest on the UTF-16 file" "$result"
expected_count="Number of code points in source (\"$work/source.utf16\"): $(cat "$work/code_points")"
grep -qxF "$expected_count" "$work/ovixtest.log" || {
    fail "OvixTest's count differs from $(cat "$work/code_points")"
    grep "Number of code points" "$work/ovixtest.log" | head -3
}
rm -f "$work/source.utf16"

mkdir "$work/spool"
result=$(TMPDIR=$work/spool measured "$work/pipe.report" "$bin/ChartStat" - < <(repeat_block))
check_run "ChartStat on a pipe" "$result"
cmp -s "$work/pipe.report" "$work/expected.report" || {
    fail "ChartStat's report on the pipe differs from the scaled count"
    diff "$work/pipe.report" "$work/expected.report" | head
}
[ -z "$(ls -A "$work/spool")" ] || fail "the spool directory is not empty after the run"

# More ASCII letters than a 32-bit count holds, on a pipe: spooled, judged, counted in full.
letters=$(((1 << 31) + 4097))
if [ -n "${OVIX_LARGE_BYTES:-}" ]; then letters=$((size / 2 + 4097)); fi
result=$(TMPDIR=$work/spool measured "$work/ascii.log" "$bin/OvixTest" - \
    < <(head -c "$letters" /dev/zero | tr '\0' 'a'))
check_run "OvixTest on a pipe of $letters ASCII letters" "$result"
grep -qxF "Number of code points in source (\"-\"): $letters" "$work/ascii.log" || {
    fail "OvixTest's count of the ASCII pipe is not $letters"
    grep "Number of code points" "$work/ascii.log" | head -3
}
[ -z "$(ls -A "$work/spool")" ] || fail "the spool directory is not empty after OvixTest's run"
echo "Large sources: $((SECONDS - start)) s"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) of large sources failed"
    exit 1
fi
echo "Large sources: all checks passed."
