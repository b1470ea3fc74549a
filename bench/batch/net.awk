# The net time of each row of dossard,depart,arrivee, to the millisecond, as
# users do it today with awk.
BEGIN { FS = OFS = "," }
NR == 1 { print $0 ",net"; next }
{
    split($2, a, /[:.]/); split($3, b, /[:.]/)
    d = ((b[1] * 60 + b[2]) * 60 + b[3]) * 1000 + b[4] - (((a[1] * 60 + a[2]) * 60 + a[3]) * 1000 + a[4])
    s = ""
    if (d < 0) { s = "-"; d = -d }
    printf "%s,%s%02d:%02d:%02d.%03d\n", $0, s, int(d / 3600000), int(d / 60000) % 60, int(d / 1000) % 60, d % 1000
}
