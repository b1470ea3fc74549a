#!/usr/bin/env python3
"""Times `tempolix net --sheet` on a 100,000-row workbook against the wait a
user has otherwise: LibreOffice's own headless conversion of the same file
to CSV. Both formats are made by generate_sheet.py; Tempolix writes each of
.csv, .xlsx and .ods. The jobs run in turn, round after round, so that a
drift of the machine's speed touches all alike; the figures are medians, the
peak memory the largest. LibreOffice runs with a profile of its own, made
before the timing.

    python3 bench/batch/compare_sheets.py [--rows 100000] [--runs 5]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def run(command, cwd):
    """Wall seconds, cpu seconds and peak memory (MiB) of one run, from GNU time."""
    with tempfile.NamedTemporaryFile("r") as report:
        status = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", report.name] + command, cwd=cwd,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        if status not in (0, 1):
            raise SystemExit("%s failed with status %d" % (" ".join(command), status))
        wall, user, system, peak = report.read().split()[-4:]
    return float(wall), float(user) + float(system), int(peak) / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    tempolix = os.path.join(args.build, "programs/bin/tempolix")
    with tempfile.TemporaryDirectory() as folder:
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        jobs = {}
        for source in ("race.xlsx", "race.ods"):
            subprocess.run([sys.executable, os.path.join(HERE, "generate_sheet.py"), str(args.rows), source],
                           cwd=folder, check=True)
            for target in ("csv", "xlsx", "ods"):
                jobs["tempolix %s -> %s" % (source, target)] = [
                    tempolix, "net", "--ms", "--sheet", source, "-o", "out." + target, "--force"]
            jobs["soffice %s -> csv" % source] = [
                "soffice", profile, "--headless", "--convert-to", "csv", "--outdir", "soffice", source]
        # The profile is made once, outside the timing.
        run(jobs["soffice race.xlsx -> csv"], folder)
        results = {name: [] for name in jobs}
        for _ in range(args.runs):
            for name, command in jobs.items():
                results[name].append(run(command, folder))
        print("%d rows, %d runs each, medians" % (args.rows, args.runs))
        print("%-28s %9s %9s %9s" % ("job", "wall s", "cpu s", "peak MiB"))
        for name in jobs:
            print("%-28s %9.3f %9.3f %9.1f" % (name, statistics.median(r[0] for r in results[name]),
                                               statistics.median(r[1] for r in results[name]),
                                               max(r[2] for r in results[name])))


main()
