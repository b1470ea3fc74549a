#!/usr/bin/env python3
"""Writes a race list for the batch benchmark: dossard,depart,arrivee.

Departures between 08:00 and 12:00, durations between 20 minutes and 5 hours,
and about one row in a hundred with the arrival before the departure (a
negative net time). The same seed gives the same file.

    python3 bench/batch/generate.py ROWS > list.csv
"""
import random
import sys


def clock(ms):
    h, ms = divmod(ms, 3600000)
    m, ms = divmod(ms, 60000)
    s, ms = divmod(ms, 1000)
    return "%02d:%02d:%02d.%03d" % (h, m, s, ms)


def main():
    rows = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 13)
    out = sys.stdout
    out.write("dossard,depart,arrivee\n")
    lines = []
    for bib in range(1, rows + 1):
        depart = rng.randrange(8 * 3600000, 12 * 3600000)
        duration = rng.randrange(20 * 60000, 5 * 3600000)
        if rng.random() < 0.01:
            duration = -rng.randrange(1, 3600000)
        lines.append("%d,%s,%s\n" % (bib, clock(depart), clock(depart + duration)))
        if len(lines) == 10000:
            out.write("".join(lines))
            lines.clear()
    out.write("".join(lines))


main()
