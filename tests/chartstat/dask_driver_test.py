#!/usr/bin/env python3
"""The Dask driver on a LocalCluster of two workers gives the totals of one ChartStat run.

    dask_driver_test.py CHARTSTAT DRIVER

Ends with 77 (skipped) when this Python has no Dask distributed to run it with.
"""
import json
import os
import subprocess
import sys
import tempfile

SKIPPED = 77


def write(root, name, data):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_corpus(root):
    text = "Grüße, Ελλάδα! Привет 日本 \U00020000 ∑ 😀.\n"
    write(root, "utf8.txt", text.encode() * 3)
    write(root, "utf8-marked.txt", b"\xef\xbb\xbf" + text.encode())
    write(root, "utf16le.txt", b"\xff\xfe" + text.encode("utf-16-le"))
    write(root, "utf16be.txt", b"\xfe\xff" + text.encode("utf-16-be"))
    write(root, "utf32be.txt", b"\x00\x00\xfe\xff" + text.encode("utf-32-be"))
    write(root, "latin1.txt", "café crème brûlée".encode("latin-1"))
    write(root, "damaged.txt", b"\xef\xbb\xbfab\xc3(cd")
    write(root, "empty.txt", b"")
    write(root, "nested/deeper/deep.txt", "Глубоко ∑ 😀".encode())
    write(root, "nested/more.txt", b"x" * 70000 + "é".encode())
    write(root, os.fsdecode(b"nested/caf\xe9.txt"), b"a name that is not UTF-8")


def all_files(folder):
    """The files in the order ChartStat reads a folder: names sorted as bytes, a folder's
    files where its name falls among the others."""
    found = []
    for name in sorted(os.listdir(os.fsencode(folder))):
        path = os.path.join(os.fsencode(folder), name)
        if os.path.isdir(path):
            found.extend(all_files(path))
        else:
            found.append(os.fsdecode(path))
    return found


def main():
    chartstat, driver = sys.argv[1], sys.argv[2]
    probe = subprocess.run([sys.executable, "-c", "import dask.distributed"],
                           stderr=subprocess.PIPE)
    if probe.returncode != 0:
        print("skipped: %s cannot import dask.distributed (Debian package python3-distributed "
              "not installed): %s" % (sys.executable, probe.stderr.decode().strip()))
        return SKIPPED
    with tempfile.TemporaryDirectory() as root:
        make_corpus(root)
        whole = subprocess.run([chartstat, root, "ALL", "JSON"], stdout=subprocess.PIPE)
        assert whole.returncode == 10, whole.returncode  # the damaged and the empty file
        expected = json.loads(whole.stdout)

        files = all_files(root)
        # Batches of three: eleven files make four tasks, so the merge joins parts of
        # unequal size.
        run = subprocess.run([sys.executable, driver, "--chartstat", chartstat,
                              "--workers", "2", "--batch", "3"] + files,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        assert run.returncode == 10, (run.returncode, run.stderr.decode())
        merged = json.loads(run.stdout)

        assert merged["total"] == expected["total"], (merged["total"], expected["total"])
        assert [f["path"] for f in merged["files"]] == [f["path"] for f in expected["files"]]
        assert merged["files"] == expected["files"]
        statuses = sorted((os.path.basename(os.fsencode(f["path"])), f["status"])
                          for f in merged["files"] if f["status"] != "counted")
        assert statuses == [(b"damaged.txt", "failed"), (b"empty.txt", "failed")], statuses
        assert expected["total"]["counted"] == 9 and len(expected["total"]["charts"]) >= 8

        # With TOTAL only the failures stay, beside the same total.
        expected_failures = [f for f in expected["files"] if f["status"] != "counted"]
        total_only = subprocess.run([chartstat, root, "ALL", "JSON", "TOTAL"],
                                    stdout=subprocess.PIPE)
        assert json.loads(total_only.stdout)["files"] == expected_failures
    print("the driver's totals equal ChartStat's own over %d files" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
