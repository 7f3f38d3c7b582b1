#!/usr/bin/env bash
# Times ChartStat over a corpus of many small files, on one thread and on two, beside
# cat | wc -m over the same bytes, with hyperfine (several runs, medians), and writes the
# table to build/bench/corpus.md. The corpus (2,000 UTF-8 files of about 50 KB, made
# from bench/corpora) is made once in build/bench/corpus.
#   time-corpus.sh     RUNS (default 10) sets the runs per command
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh python3:python3 hyperfine:hyperfine /usr/bin/time:time
build=build/bench
./scripts/quietly.sh cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOVIX_BUILD_TESTS=OFF
./scripts/quietly.sh cmake --build "$build" --target ChartStat
bin=$(cd "$build/bin" && pwd)
corpus=$build/corpus
files=2000

if [ ! -s "$build/corpus.done" ]; then
    echo "Making $files files in $corpus"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    # Each file: about 50 KB of one script's text, or of all four, from a different
    # place in the texts, cut where a character begins.
    python3 - "$corpus" "$files" bench/corpora/{Latin,Russian,Chinese,Arabic}-Lipsum.utf8.txt <<'PY'
import os, sys
out, count, sources = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def whole(data):
    """The bytes up to the end of the last character that ends in them."""
    last = len(data) - 1
    while last >= 0 and data[last] & 0xC0 == 0x80:
        last -= 1
    if last < 0:
        return b""
    lead = data[last]
    size = 1 if lead < 0x80 else 2 if lead < 0xE0 else 3 if lead < 0xF0 else 4
    return data if len(data) - last == size else data[:last]

texts = [open(s, "rb").read() for s in sources]
texts.append(b"".join(whole(t[:20000]) for t in texts))
size = 50 * 1024
for i in range(count):
    text = texts[i % len(texts)]
    start = (i * 7919) % len(text)
    piece = (text[start:] + text)[:size]
    # From the start of a character to the end of one.
    begin = 0
    while begin < 4 and piece[begin] & 0xC0 == 0x80:
        begin += 1
    piece = whole(piece[begin:])
    folder = os.path.join(out, "%02d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "%04d.txt" % i), "wb") as f:
        f.write(piece)
PY
    echo "$files" >"$build/corpus.done"
fi

# The same code points, counted both ways, or the comparison means nothing.
report=$("$bin/ChartStat" "$corpus" ALL TOTAL JSON) || true
counted=$(python3 -c 'import json,sys; t=json.loads(sys.argv[1])["total"]; print(t["code_points"], t["counted"], t["failed"])' "$report")
read -r points good bad <<<"$counted"
wcount=$(find "$corpus" -name '*.txt' -print0 | sort -z | xargs -0 cat | LC_ALL=C.UTF-8 wc -m)
if [ "$bad" -ne 0 ] || [ "$good" -ne "$files" ] || [ "$points" -ne "$wcount" ]; then
    echo "ChartStat counted $points code points in $good files ($bad failed), wc -m $wcount" >&2
    exit 1
fi
bytes=$(find "$corpus" -name '*.txt' -print0 | xargs -0 cat | wc -c)

runs=${RUNS:-10}
results=$build/corpus-times
mkdir -p "$results"
jsons=()

# compare NAME COMMAND-NAME COMMAND [COMMAND-NAME COMMAND ...]: the first is the base.
compare() {
    local name=$1
    shift
    local args=()
    while [ $# -gt 0 ]; do
        args+=(-n "$1" "$2")
        shift 2
    done
    echo "Timing $name"
    hyperfine --warmup 2 --runs "$runs" --style basic --export-json "$results/$name.json" \
        "${args[@]}" >"$results/$name.txt"
    jsons+=("$results/$name.json")
}

list=$results/files.list
find "$corpus" -name '*.txt' | sort >"$list"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
compare corpus-one-vs-two-threads \
    "ChartStat THREADS=1" "'$bin/ChartStat' '$corpus' ALL TOTAL THREADS=1 >/dev/null" \
    "ChartStat THREADS=2" "'$bin/ChartStat' '$corpus' ALL TOTAL THREADS=2 >/dev/null"
compare corpus-vs-wc \
    "ChartStat THREADS=2" "'$bin/ChartStat' '$corpus' ALL TOTAL THREADS=2 >/dev/null" \
    "cat, wc -m" "xargs -a '$list' -d '\n' cat | LC_ALL=C.UTF-8 wc -m >/dev/null"

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD 2>/dev/null || commit="$commit (with changes not committed)"
python3 bench/programs_report.py "# ChartStat over a corpus" "" \
    "Commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
    "load average $load_before before and $(cut -d' ' -f1-3 /proc/loadavg) after; $runs runs after two warm-ups." \
    "Corpus in $corpus: $files UTF-8 files, $bytes bytes, $points code points (wc -m agrees)." \
    "Wall times. In the first comparison \"ours ÷ this\" is the speed-up of two threads over" \
    "one; in the second, below 1 means ChartStat is faster than cat | wc -m." \
    -- "${jsons[@]}" >"$build/corpus.md"
echo "Wrote $build/corpus.md"
cat "$build/corpus.md"
