#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in build/fuzz and
# runs each, one after the other, for the given seconds on a copy of its seed corpus.
# Fails when a target finds a crash, a leak, a timeout or a broken invariant; what it
# found is left in build/fuzz/findings/<target>/.
#   fuzz.sh [SECONDS [TARGET...]]    (default 60 seconds, every target)
set -euo pipefail
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
chosen=("$@")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz

"$root/scripts/install-packages.sh" clang++:clang
# libFuzzer ships in clang's runtime package, not with the compiler itself.
clang_major=$(clang++ -dumpversion | cut -d. -f1)
if ! ls /usr/lib/llvm-"$clang_major"/lib/clang/*/lib/linux/ 2>/dev/null | grep -q '^libclang_rt.fuzzer'; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "libclang-rt-$clang_major-dev"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DOVIX_BUILD_FUZZ=ON -DOVIX_SANITIZE=ON -DOVIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_all ovix

failed=()
for source in "$root"/fuzz/fuzz_*.cpp; do
    target=$(basename "$source" .cpp)
    if [ ${#chosen[@]} -gt 0 ] && [[ ! " ${chosen[*]} " == *" $target "* ]]; then
        continue
    fi
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    rm -rf "$corpus" "$findings"
    mkdir -p "$corpus" "$findings"
    if [ -d "$root/fuzz/corpus/$target" ]; then
        cp "$root/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
    fi
    echo "== $target: $seconds s"
    # Standard output is closed: the pipeline's messages would only slow the run.
    if ! "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" 2>"$build/findings/$target.log"; then
        failed+=("$target")
        tail -n 40 "$build/findings/$target.log"
    fi
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss' \
        "$build/findings/$target.log" | sed 's/^/   /' || true
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]} (inputs in $build/findings/)"
    exit 1
fi
echo "No findings."
