#!/usr/bin/env bash
# Times the Transcoder and ChartStat on files of about 100 MB against iconv, uconv and
# wc -m with hyperfine (several runs, medians), records each command's peak memory
# with /usr/bin/time, and writes the table to build/bench/programs.md. The inputs are
# made once from bench/corpora in build/bench/files.
# With OVIX_TIME_LARGE=1 it also times the Transcoder (UTF-16 and ISO-8859-15 to UTF-8)
# and ChartStat on files of about 5 GB against iconv and wc -m, once each (about 20 GB
# of disk in build/bench/files while it runs).
# With OVIX_BASE_BIN naming the bin folder of another build (an earlier commit's, say),
# the first command of every comparison runs a second time with that build's program,
# "(base)": a before and after measured in one run.
#   time-programs.sh     RUNS (default 5) sets the runs per command
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh python3:python3 hyperfine:hyperfine uconv:icu-devtools \
    iconv:libc-bin /usr/bin/time:time
build=build/bench
./scripts/quietly.sh cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOVIX_BUILD_TESTS=OFF
./scripts/quietly.sh cmake --build "$build" --target Transcoder ChartStat
bin=$(cd "$build/bin" && pwd)
files=$build/files
mkdir -p "$files"
corpora=bench/corpora

# Appends copies of file $1 to $2 until $2 holds at least $3 bytes.
grow() {
    local piece=$1 whole=$2 target=$3
    : >"$whole"
    while [ "$(stat -c %s "$whole")" -lt "$target" ]; do
        cat "$piece" >>"$whole"
        # Doubling the piece keeps the number of appends small.
        if [ "$(stat -c %s "$piece")" -lt $((target / 16)) ]; then
            cat "$piece" "$piece" >"$piece.twice" && mv "$piece.twice" "$piece"
        fi
    done
}

make_inputs() {
    local piece=$files/piece
    local scripts=("$corpora"/{Latin,Russian,Chinese,Arabic}-Lipsum.utf8.txt)
    # Mixed-script UTF-8, and the same text as UTF-16 LE behind its mark.
    cat "${scripts[@]}" >"$piece"
    grow "$piece" "$files/mixed.utf8.txt" 100000000
    { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$files/mixed.utf8.txt"; } \
        >"$files/mixed.utf16le.txt"
    # Western European text in ISO-8859-15: accented letters and the euro sign (A4).
    sed -e 's/que/qué/g; s/ae/æ/g; s/um /üm /g; s/ est / est € /g; s/oe/œ/g' \
        "$corpora/Latin-Lipsum.utf8.txt" | iconv -f UTF-8 -t ISO-8859-15 >"$piece"
    grow "$piece" "$files/latin9.txt" 100000000
    # 50 MB of CR LF lines with markup characters for HTML.
    cat "${scripts[@]}" |
        sed -e 's/ et / \& /g; s/ est / <est> /g; s/ non / "non" /g; s/$/\r/' >"$piece"
    grow "$piece" "$files/crlf.txt" 50000000
    rm -f "$piece"
}
if [ ! -s "$files/crlf.txt" ]; then
    echo "Making the input files in $files"
    make_inputs
fi

out=$files/out
runs=${RUNS:-5}
results=$build/programs
mkdir -p "$results"
jsons=()

# compare NAME COMMAND-NAME COMMAND [COMMAND-NAME COMMAND ...]: the first is ours.
warmups=1
compare() {
    local name=$1
    shift
    if [ -n "${OVIX_BASE_BIN:-}" ]; then
        local ours=$1 command=$2
        shift 2
        set -- "$ours" "$command" "$ours (base)" "${command//$bin/$OVIX_BASE_BIN}" "$@"
    fi
    local args=() memory=$results/$name.memory
    : >"$memory"
    while [ $# -gt 0 ]; do
        args+=(-n "$1" "$2")
        # Peak resident memory of one run, in KiB.
        /usr/bin/time -o "$results/peak" -f '%M' bash -c "$2" >/dev/null
        echo "$1 $(tail -1 "$results/peak")" >>"$memory"
        shift 2
    done
    echo "Timing $name"
    hyperfine --warmup "$warmups" --runs "$runs" --style basic --export-json "$results/$name.json" \
        "${args[@]}" >"$results/$name.txt"
    jsons+=("$results/$name.json")
}

compare utf16le-to-utf8 \
    "Transcoder" "'$bin/Transcoder' '$files/mixed.utf16le.txt' '$out.t8'" \
    "iconv" "iconv -f UTF-16 -t UTF-8 '$files/mixed.utf16le.txt' >'$out.i8'" \
    "uconv" "uconv -f UTF-16 -t UTF-8 -o '$out.u8' '$files/mixed.utf16le.txt'"
cmp "$out.t8" "$out.i8" && cmp "$out.t8" "$files/mixed.utf8.txt"

compare utf8-to-utf16 \
    "Transcoder UTF16" "'$bin/Transcoder' '$files/mixed.utf8.txt' '$out.t16' UTF16" \
    "iconv" "iconv -f UTF-8 -t UTF-16LE '$files/mixed.utf8.txt' >'$out.i16'" \
    "uconv" "uconv -f UTF-8 -t UTF-16LE -o '$out.u16' '$files/mixed.utf8.txt'"
# The Transcoder writes the mark in front; the rest is the same text.
cmp <(tail -c +3 "$out.t16") "$out.i16"

compare latin9-to-utf8 \
    "Transcoder INTYPE=ISO-8859-15" \
    "'$bin/Transcoder' '$files/latin9.txt' '$out.t9' INTYPE=ISO-8859-15" \
    "iconv" "iconv -f ISO-8859-15 -t UTF-8 '$files/latin9.txt' >'$out.i9'" \
    "uconv" "uconv -f ISO-8859-15 -t UTF-8 -o '$out.u9' '$files/latin9.txt'"
cmp "$out.t9" "$out.i9"

compare html-vs-plain \
    "Transcoder HTML" "'$bin/Transcoder' '$files/crlf.txt' '$out.html' HTML" \
    "Transcoder (plain)" "'$bin/Transcoder' '$files/crlf.txt' '$out.plain'"

compare chartstat-vs-wc \
    "ChartStat" "'$bin/ChartStat' '$files/mixed.utf8.txt' >/dev/null" \
    "wc -m" "LC_ALL=C.UTF-8 wc -m '$files/mixed.utf8.txt' >/dev/null"
rm -f "$out".*

if [ -n "${OVIX_TIME_LARGE:-}" ]; then
    large=$files/large
    mkdir -p "$large"
    echo "Making files of 5 GB in $large"
    cp "$files/mixed.utf8.txt" "$large/piece"
    grow "$large/piece" "$large/mixed.utf8.txt" 5000000000
    cp "$files/latin9.txt" "$large/piece"
    grow "$large/piece" "$large/latin9.txt" 5000000000
    rm -f "$large/piece"
    { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$large/mixed.utf8.txt"; } \
        >"$large/mixed.utf16le.txt"
    saved_runs=$runs
    runs=1
    warmups=0
    compare utf16le-to-utf8-5GB \
        "Transcoder" "'$bin/Transcoder' '$large/mixed.utf16le.txt' '$out.t8'" \
        "iconv" "iconv -f UTF-16 -t UTF-8 '$large/mixed.utf16le.txt' >'$out.i8'"
    cmp "$out.t8" "$out.i8" && cmp "$out.t8" "$large/mixed.utf8.txt"
    rm -f "$out".* "$large/mixed.utf16le.txt"
    compare latin9-to-utf8-5GB \
        "Transcoder INTYPE=ISO-8859-15" \
        "'$bin/Transcoder' '$large/latin9.txt' '$out.t9' INTYPE=ISO-8859-15" \
        "iconv" "iconv -f ISO-8859-15 -t UTF-8 '$large/latin9.txt' >'$out.i9'"
    cmp "$out.t9" "$out.i9"
    rm -f "$out".*
    compare chartstat-vs-wc-5GB \
        "ChartStat" "'$bin/ChartStat' '$large/mixed.utf8.txt' >/dev/null" \
        "wc -m" "LC_ALL=C.UTF-8 wc -m '$large/mixed.utf8.txt' >/dev/null"
    rm -rf "$large"
    runs=$saved_runs
fi

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD 2>/dev/null || commit="$commit (with changes not committed)"
python3 bench/programs_report.py "# Programs on large files" "" \
    "Commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; $runs runs after one warm-up." \
    "Inputs in $files: mixed-script UTF-8 $(stat -c %s "$files/mixed.utf8.txt") bytes," \
    "its UTF-16 LE $(stat -c %s "$files/mixed.utf16le.txt") bytes," \
    "ISO-8859-15 $(stat -c %s "$files/latin9.txt") bytes, CR LF text $(stat -c %s "$files/crlf.txt") bytes." \
    "Wall times; \"ours ÷ this\" divides the first command's median by this one's." \
    "${OVIX_TIME_LARGE:+The 5GB comparisons run once each, without a warm-up.}" \
    -- "${jsons[@]}" >"$build/programs.md"
echo "Wrote $build/programs.md"
