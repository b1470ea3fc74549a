#!/usr/bin/env python3
"""Times `tempolix net --csv` against the same job done as users do it today.

Each job reads the race list on standard input and writes the list with the
net time to the millisecond added. The jobs run in turn, round after round,
so that a drift of the machine's speed touches all of them alike; the figures
are medians. Before timing, each job's output is compared with Tempolix's.
`wc -l` and `cat` give the floor: the cost of reading the bytes.

    python3 bench/batch/compare.py LIST.csv [--runs 5] [--only tempolix,reference,wc]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def jobs(build):
    return {
        "tempolix": [os.path.join(build, "programs/bin/tempolix"), "net", "--ms", "--csv", "-"],
        "reference": [os.path.join(build, "bench/batch_reference")],
        "libcsv": [os.path.join(build, "bench/batch_libcsv")],
        "mawk": ["mawk", "-f", os.path.join(HERE, "net.awk")],
        "gawk": ["gawk", "-f", os.path.join(HERE, "net.awk")],
        "miller": ["mlr", "--icsv", "--ocsv", "put", "-f", os.path.join(HERE, "net.mlr")],
        "python": [sys.executable, os.path.join(HERE, "net.py")],
        "wc": ["wc", "-l"],
        "cat": ["cat"],
    }


def run(command, path, output):
    """One run: wall seconds, cpu seconds and peak memory (MiB) of the process.

    GNU time reports them: a peak read from Python's own wait4 would start at
    the size of this Python process, which the child had before its exec."""
    with open(path, "rb") as source, tempfile.NamedTemporaryFile("r") as report:
        status = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", report.name] + command,
                                stdin=source, stdout=output).returncode
        if status != 0:
            raise SystemExit("%s failed with status %d" % (command[0], status))
        wall, user, system, peak = report.read().split()[-4:]
    return float(wall), float(user) + float(system), int(peak) / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("list")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", default="", help="comma-separated jobs (default: all)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--no-check", action="store_true", help="skip the comparison of outputs")
    args = parser.parse_args()

    table = jobs(args.build)
    names = [n for n in (args.only.split(",") if args.only else table)]
    size = os.path.getsize(args.list)
    with open(args.list, "rb") as f:
        rows = sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b"")) - 1

    if not args.no_check:
        with tempfile.TemporaryDirectory() as folder:
            expected = os.path.join(folder, "tempolix.csv")
            with open(expected, "wb") as out:
                run(table["tempolix"], args.list, out)
            for name in names:
                if name in ("tempolix", "wc", "cat"):
                    continue
                got = os.path.join(folder, name + ".csv")
                with open(got, "wb") as out:
                    run(table[name], args.list, out)
                same = subprocess.run(["cmp", "-s", expected, got]).returncode == 0
                print("output of %-9s %s" % (name, "same as tempolix" if same else "DIFFERS from tempolix"))
                if not same:
                    raise SystemExit(1)
                os.remove(got)

    results = {name: [] for name in names}
    with open(os.devnull, "wb") as null:
        for _ in range(args.runs):
            for name in names:
                results[name].append(run(table[name], args.list, null))

    print("%d rows, %.1f MB, %d runs each, medians" % (rows, size / 1e6, args.runs))
    print("%-10s %9s %9s %12s %9s %9s %10s %10s" % ("job", "wall s", "cpu s", "rows/s", "MB/s", "peak MiB",
                                                    "wall/tpx", "cpu/tpx"))
    base_wall = statistics.median(r[0] for r in results["tempolix"]) if "tempolix" in results else None
    base_cpu = statistics.median(r[1] for r in results["tempolix"]) if "tempolix" in results else None
    for name in names:
        wall = statistics.median(r[0] for r in results[name])
        cpu = statistics.median(r[1] for r in results[name])
        peak = max(r[2] for r in results[name])
        print("%-10s %9.3f %9.3f %12.0f %9.1f %9.1f %10s %10s" % (
            name, wall, cpu, rows / wall, size / 1e6 / wall, peak,
            "%.2f" % (wall / base_wall) if base_wall else "-", "%.2f" % (cpu / base_cpu) if base_cpu else "-"))


main()
