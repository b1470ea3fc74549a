#!/usr/bin/env bash
# The built program on the command line: outputs, exit statuses, error lines,
# --help and --version without a display, a multi-megabyte list through a
# pipe, and a reader that goes away early (| head).
#   commands.sh PATH/TO/tempolix
set -uo pipefail
program="${1:?usage: commands.sh PROGRAM}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS STDOUT STDERR -- ARGS...: runs the program with ARGS.
expect() {
    local name="$1" status="$2" out="$3" err="$4"
    shift 5
    local gotOut gotErr gotStatus
    gotOut=$("$program" "$@" 2> "$work/err")
    gotStatus=$?
    gotErr=$(cat "$work/err")
    if [[ "$gotStatus" == "$status" && "$gotOut" == "$out" && "$gotErr" == "$err" ]]; then
        echo "ok   $name"
    else
        echo "FAIL $name: status $gotStatus (want $status), out '$gotOut' (want '$out'), err '$gotErr' (want '$err')"
        failures=$((failures + 1))
    fi
}

expect "net" 0 "46:41.25" "" -- net 08:15:30.250 09:02:11.500
expect "net from nine digits" 0 "46:41.25" "" -- net 081530250 090211500
expect "net to the millisecond" 0 "20:00.123" "" -- net --ms 08:00:00.000 08:20:00.123
expect "negative net" 0 "-00.50" "" -- net 09:00:00.000 08:59:59.500
expect "net past 24 h" 0 "99:59:59.99" "" -- net 00:00:00.000 99:59:59.999
expect "arrivee" 0 "08:16:35.500" "" -- arrivee 081530250 1:05.25
expect "arrivée" 0 "08:00:00.500" "" -- arrivée 08:00:00.000 .50
expect "arrival" 0 "09:40:00.000" "" -- arrival 08:00:00.000 100:00.00
expect "depart" 0 "08:15:30.250" "" -- depart 09:02:11.500 46:41.25
expect "départ" 0 "-01:00:00.000" "" -- départ 01:00:00.000 2:00:00.00
expect "departure, negative net after --" 0 "09:00:01.000" "" -- departure -- 09:00:00.000 -1.00
expect "bad departure" 1 "" 'tempolix: DEPART: "8h15" is not a time hh:mm:ss.mmm' -- net 8h15 09:00:00.000
expect "minutes above 59" 1 "" 'tempolix: ARRIVEE: "09:60:00.000" is not a time hh:mm:ss.mmm' -- net 08:00:00.000 09:60:00.000
expect "bad net" 1 "" 'tempolix: NET: "1:5.25" is not a net time [[hh:]mm:]ss.cc' -- arrivee 08:00:00.000 1:5.25
expect "one value" 2 "" "tempolix: net: expected DEPART and ARRIVEE, got 1 value (tempolix --help)" -- net 08:00:00.000
expect "unknown command" 2 "" 'tempolix: unknown command "sum"; the commands are net, arrivee, depart (tempolix --help)' -- sum 1 2
expect "unknown option" 2 "" "tempolix: net: The following argument was not expected: --fast (tempolix --help)" -- net --fast 08:00:00.000 08:00:01.000
expect "list option without a list" 2 "" "tempolix: net: --depart, --arrivee, --net, --delimiter, --no-header and --strict need --csv (tempolix --help)" -- net --strict 08:00:00.000 08:00:01.000
expect "missing list" 2 "" "tempolix: $work/none.csv: No such file or directory" -- net --csv "$work/none.csv"
expect "version" 0 "tempolix 1.0.0
Licence GPL-3.0-or-later : GNU GPL version 3 ou ultérieure <https://www.gnu.org/licenses/gpl-3.0.html>" "" -- --version

# --help: French, on standard output, an example for each command, no display needed.
help=$("$program" --help 2> "$work/err"); status=$?
if [[ $status == 0 && ! -s "$work/err" && "$help" == *"Usage"* && "$help" == *"tempolix net 08"* \
      && "$help" == *"tempolix arrivee "* && "$help" == *"tempolix depart "* && "$help" == *"--csv"* ]]; then
    echo "ok   help"
else
    echo "FAIL help: status $status"; failures=$((failures + 1))
fi
subHelp=$("$program" net --help); [[ "$subHelp" == "$help" ]] && echo "ok   net --help" || { echo "FAIL net --help"; failures=$((failures + 1)); }

# A list with a bad row: every row out, the error line names file and line, status 1.
printf 'dossard;depart;arrivee\r\n1;08:00:00,000;08:20:00,123\r\n2;8h15;09:00:00,000\r\n' > "$work/list.csv"
expect "list with a bad row" 1 $'dossard;depart;arrivee;net\r\n1;08:00:00,000;08:20:00,123;00:20:00,12\r\n2;8h15;09:00:00,000;\r' \
    "$work/list.csv:3: column depart: \"8h15\" is not a time hh:mm:ss.mmm" -- net --csv "$work/list.csv"
expect "list without the columns, from standard input" 2 "" \
    "tempolix: stdin: column depart: not found in the header (name it with --depart COLUMN)" -- net --csv - <<< "a,b"

# A multi-megabyte list through pipes in and out: same rows, in order.
awk 'BEGIN { print "dossard,depart,arrivee"; for (i = 1; i <= 200000; i++)
             printf "%d,%02d:%02d:%02d.%03d,%02d:%02d:%02d.%03d\n", i, 8 + i % 4, i % 60, (i * 7) % 60, i % 1000,
                    12 + i % 4, (i * 3) % 60, i % 60, (i * 13) % 1000 }' > "$work/big.csv"
cat "$work/big.csv" | "$program" net --csv - --ms | cat > "$work/big.out"; status=${PIPESTATUS[1]}
awk -F, 'NR == 1 { print $0 ",net"; next } {
           split($2, a, /[:.]/); split($3, b, /[:.]/)
           d = ((b[1] * 60 + b[2]) * 60 + b[3]) * 1000 + b[4] - (((a[1] * 60 + a[2]) * 60 + a[3]) * 1000 + a[4])
           s = d < 0 ? "-" : ""; if (d < 0) d = -d
           printf "%s,%s%02d:%02d:%02d.%03d\n", $0, s, int(d / 3600000), int(d / 60000) % 60, int(d / 1000) % 60, d % 1000 }' \
    "$work/big.csv" > "$work/big.expected"
if [[ $status == 0 ]] && cmp -s "$work/big.out" "$work/big.expected" && (($(stat -c %s "$work/big.csv") > 5000000)); then
    echo "ok   multi-megabyte pipe"
else
    echo "FAIL multi-megabyte pipe: status $status"; failures=$((failures + 1))
fi

# A reader that stops early: the run ends quietly, without an error line.
"$program" net --csv "$work/big.csv" 2> "$work/err" | head -n 3 > "$work/head.out"; status=${PIPESTATUS[0]}
if [[ $status == 0 && ! -s "$work/err" && $(wc -l < "$work/head.out") == 3 ]]; then
    echo "ok   closed pipe ends quietly"
else
    echo "FAIL closed pipe: status $status, err '$(cat "$work/err")'"; failures=$((failures + 1))
fi

# Output that cannot be written is a failure, not a success.
if [[ -w /dev/full ]]; then
    "$program" net 08:00:00.000 08:00:01.000 > /dev/full 2> "$work/err"; status=$?
    if [[ $status == 1 && $(cat "$work/err") == "tempolix: standard output: No space left on device" ]]; then
        echo "ok   full output device"
    else
        echo "FAIL full output device: status $status, err '$(cat "$work/err")'"; failures=$((failures + 1))
    fi
fi

echo "$failures failed"
((failures == 0))
