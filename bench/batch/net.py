"""The net time of each row of dossard,depart,arrivee with Python's csv module."""
import csv
import sys


def ms(text):
    h, m, rest = text.split(":")
    s, f = rest.split(".")
    return ((int(h) * 60 + int(m)) * 60 + int(s)) * 1000 + int(f)


reader = csv.reader(sys.stdin)
writer = csv.writer(sys.stdout, lineterminator="\n")
writer.writerow(next(reader) + ["net"])
for row in reader:
    d = ms(row[2]) - ms(row[1])
    sign = "-" if d < 0 else ""
    d = abs(d)
    writer.writerow(row + ["%s%02d:%02d:%02d.%03d" % (sign, d // 3600000, d // 60000 % 60, d // 1000 % 60, d % 1000)])
