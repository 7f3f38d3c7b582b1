#!/usr/bin/env python3
"""ChartStat over a corpus on a Dask cluster.

Runs `ChartStat JSON` on batches of the files named, as tasks of a Dask cluster, and
merges the reports into one document of the same form, whose total is what one
ChartStat run over all the files reports. Without --scheduler a LocalCluster on this
machine does the work; with one, the cluster's workers must reach the files and the
ChartStat program under the same paths.

    dask_chartstat.py [--scheduler tcp://host:8786] [--chartstat PATH] [--workers N]
                      [--batch N] [--list FILE] [--total-only] [PATH ...]

The merged JSON goes to standard output; the exit code is 0 when every file was counted
whole, 10 when any was not (as ChartStat's own), 20 when a task could not run at all.
A path that reads as one of ChartStat's keywords (JSON, ALL, ...) is written ./JSON.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys

EXIT_FAILED_FILES = 10
EXIT_BROKEN_RUN = 20


def count_batch(chartstat, paths, all_folders):
    """One ChartStat run on a worker: its exit code, its JSON report, what it said else."""
    arguments = [chartstat, "JSON", "THREADS=1"] + (["ALL"] if all_folders else []) + list(paths)
    run = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return run.returncode, run.stdout.decode("utf-8", "surrogateescape"), \
        run.stderr.decode("utf-8", "replace")


def share(count, total):
    """Hundredths of a percent, truncated as ChartStat truncates them, as a number."""
    return (count * 10000 // total) / 100 if total else 0.0


def merge(reports):
    """The one rule by which reports of parts add up to the report of the whole: files in
    the order of the parts; numbers of files and code points summed; each chart's count
    summed by chart number, the charts in chart order, their shares taken anew."""
    files = []
    total = {"files": 0, "counted": 0, "failed": 0, "skipped": 0, "code_points": 0}
    charts = {}
    for report in reports:
        files.extend(report["files"])
        for key in total:
            total[key] += report["total"][key]
        for chart in report["total"]["charts"]:
            entry = charts.setdefault(chart["chart"], dict(chart, count=0))
            entry["count"] += chart["count"]
    ordered = [charts[number] for number in sorted(charts)]
    for chart in ordered:
        chart["share"] = share(chart["count"], total["code_points"])
    total["charts"] = ordered
    return {"files": files, "total": total}


def batches(paths, size):
    return [paths[i:i + size] for i in range(0, len(paths), size)]


def read_paths(arguments):
    paths = list(arguments.paths)
    if arguments.list:
        with open(arguments.list, encoding="utf-8", errors="surrogateescape") as listing:
            paths.extend(line.rstrip("\n") for line in listing if line.rstrip("\n"))
    return paths


def make_client(arguments):
    from dask.distributed import Client, LocalCluster
    if arguments.scheduler:
        return Client(arguments.scheduler), None
    cluster = LocalCluster(n_workers=arguments.workers, threads_per_worker=1, processes=True,
                           dashboard_address=None)
    return Client(cluster), cluster


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="*", help="files (and folders) to count")
    parser.add_argument("--list", help="a file that names one path a line")
    parser.add_argument("--scheduler", help="address of a running scheduler, tcp://host:8786")
    parser.add_argument("--chartstat", default=shutil.which("ChartStat") or "ChartStat",
                        help="the ChartStat program, under the same path on every worker")
    parser.add_argument("--workers", type=int, default=2, help="workers of a LocalCluster")
    parser.add_argument("--batch", type=int, default=64, help="files per task")
    parser.add_argument("--all", action="store_true", help="folders with their folders (ALL)")
    parser.add_argument("--total-only", action="store_true",
                        help="leave out the files that were counted, as TOTAL does")
    arguments = parser.parse_args()
    paths = read_paths(arguments)
    if not paths:
        parser.error("no paths to count")
    if arguments.batch < 1 or arguments.workers < 1:
        parser.error("--batch and --workers take a number of at least 1")
    chartstat = os.path.abspath(arguments.chartstat) if os.sep in arguments.chartstat \
        else arguments.chartstat

    client, cluster = make_client(arguments)
    try:
        parts = batches(paths, arguments.batch)
        futures = client.map(count_batch, [chartstat] * len(parts), parts,
                             [arguments.all] * len(parts), pure=False)
        results = client.gather(futures)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    reports = []
    for code, output, errors in results:
        # 0 and 10 come with a whole report; anything else is a run that did not happen.
        if code not in (0, EXIT_FAILED_FILES):
            sys.stderr.write("ChartStat ended with %d: %s%s" % (code, output, errors))
            return EXIT_BROKEN_RUN
        reports.append(json.loads(output))
    merged = merge(reports)
    if arguments.total_only:
        merged["files"] = [f for f in merged["files"] if f["status"] != "counted"]
    json.dump(merged, sys.stdout, indent=1)
    sys.stdout.write("\n")
    return EXIT_FAILED_FILES if merged["total"]["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
