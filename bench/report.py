#!/usr/bin/env python3
"""Turns the suites' Google Benchmark JSON files into one Markdown table per suite.

Usage: report.py TITLE-LINE... -- FILE.json...

Benchmark names are operation/input/implementation. Each row is one operation on one
input, each column one implementation, in MB/s of input or in millions of lookups per
second; the last column divides ours by the fastest peer (ICU, iconv, libc, utf8proc),
or by the plain loop where no library peer computes the same thing.
"""
import json
import sys

IMPLEMENTATIONS = ["ovix", "ICU", "iconv", "libc", "utf8proc", "naive"]
LIBRARY_PEERS = ["ICU", "iconv", "libc", "utf8proc"]


def rates(path):
    """(operation, input, implementation) -> (rate, unit), medians when repeated."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    found = {}
    for run in data.get("benchmarks", []):
        aggregate = run.get("aggregate_name")
        if run.get("run_type") == "aggregate" and aggregate != "median":
            continue
        name = run.get("run_name", run["name"])
        parts = name.split("/")
        if len(parts) != 3:
            continue
        if "bytes_per_second" in run:
            rate, unit = run["bytes_per_second"] / 1e6, "MB/s"
        elif "items_per_second" in run:
            rate, unit = run["items_per_second"] / 1e6, "M/s"
        else:
            continue
        # A median outranks the single runs it was made from.
        if aggregate == "median" or tuple(parts) not in found:
            found[tuple(parts)] = (rate, unit)
    return found


def figure(rate):
    return f"{rate:,.0f}" if rate >= 100 else f"{rate:,.1f}"


def table(found):
    rows = {}
    for (operation, text, implementation), value in found.items():
        rows.setdefault((operation, text), {})[implementation] = value
    present = [i for i in IMPLEMENTATIONS if any(i in r for r in rows.values())]
    lines = ["| operation | input | unit | " + " | ".join(present) + " | ours ÷ fastest peer |",
             "|---" * (len(present) + 4) + "|"]
    for (operation, text), row in rows.items():
        unit = next(iter(row.values()))[1]
        cells = [figure(row[i][0]) if i in row else "–" for i in present]
        peers = [(row[i][0], i) for i in LIBRARY_PEERS if i in row]
        if not peers and "naive" in row:
            peers = [(row["naive"][0], "naive")]
        ratio = "–"
        if "ovix" in row and peers:
            best, name = max(peers)
            share = row["ovix"][0] / best
            ratio = f"{share:.2f}× ({name})" if share >= 0.1 else f"{share:.2g}× ({name})"
        lines.append(f"| {operation} | {text} | {unit} | " + " | ".join(cells) + f" | {ratio} |")
    return "\n".join(lines)


def main(argv):
    if "--" not in argv:
        sys.exit("usage: report.py TITLE-LINE... -- FILE.json...")
    split = argv.index("--")
    out = list(argv[1:split])
    for path in argv[split + 1:]:
        suite = path.rsplit("/", 1)[-1].removesuffix(".json")
        out += ["", f"## {suite}", "", table(rates(path))]
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv)
