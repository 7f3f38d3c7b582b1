#!/usr/bin/env python3
"""Turns time-programs.sh's hyperfine JSON files and peak memory figures into a
Markdown table.

Usage: programs_report.py TITLE-LINE... -- COMPARISON.json...

Each JSON file is one comparison; its first command is the Transcoder or ChartStat run
and the others its references. A file COMPARISON.memory beside it holds one line per
command: the name and the peak resident memory in KiB, as /usr/bin/time measured it.
"""
import json
import sys


def memory(path):
    peaks = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                name, _, kib = line.rstrip("\n").rpartition(" ")
                peaks[name] = int(kib)
    except FileNotFoundError:
        pass
    return peaks


def main(argv):
    if "--" not in argv:
        sys.exit("usage: programs_report.py TITLE-LINE... -- COMPARISON.json...")
    split = argv.index("--")
    out = list(argv[1:split])
    out += ["", "| comparison | command | median s | min s | max s | ours ÷ this | peak memory MiB |",
            "|---|---|---|---|---|---|---|"]
    for path in argv[split + 1:]:
        comparison = path.rsplit("/", 1)[-1].removesuffix(".json")
        with open(path, encoding="utf-8") as f:
            results = json.load(f)["results"]
        peaks = memory(path.removesuffix(".json") + ".memory")
        ours = results[0]["median"]
        for result in results:
            name = result["command"]
            ratio = "–" if result is results[0] else f"{ours / result['median']:.2f}×"
            peak = f"{peaks[name] / 1024:.1f}" if name in peaks else "–"
            out.append(f"| {comparison} | {name} | {result['median']:.3f} | "
                       f"{min(result['times']):.3f} | {max(result['times']):.3f} | {ratio} | {peak} |")
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv)
