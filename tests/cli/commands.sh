#!/usr/bin/env bash
# The built program on the command line: outputs, exit statuses, error lines,
# --help and --version without a display, a multi-megabyte list through a
# pipe, and a reader that goes away early (| head).
#   commands.sh PATH/TO/tempolix [RUNNER...]
# A runner goes before the program: the Windows build's tempolix.com runs
# through the emulator that runs its tests.
set -uo pipefail
program="${1:?usage: commands.sh PROGRAM [RUNNER...]}"
shift
runner=("$@")
run() { "${runner[@]}" "$program" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS STDOUT STDERR -- ARGS...: runs the program with ARGS.
expect() {
    local name="$1" status="$2" out="$3" err="$4"
    shift 5
    local gotOut gotErr gotStatus
    gotOut=$(run "$@" 2> "$work/err")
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
# The shapes spreadsheets export, with either decimal mark.
expect "hundredths after a decimal comma" 0 "44:29.75" "" -- net 08:15:30,25 9:00:00
expect "one hour digit, no fraction" 0 "30.00" "" -- net 8:15:30 08:16:00
expect "net with a decimal comma" 0 "08:00:05.250" "" -- arrivee 8:00:00 5,25
expect "bad departure" 1 "" 'tempolix: DEPART : "8h15" n'"'"'est pas une heure hh:mm:ss.mmm' -- net 8h15 09:00:00.000
expect "minutes above 59" 1 "" 'tempolix: ARRIVEE : "08:61:00" n'"'"'est pas une heure hh:mm:ss.mmm' -- net 08:00:00.000 08:61:00
expect "four fraction digits" 1 "" 'tempolix: DEPART : "08:15:30,2500" n'"'"'est pas une heure hh:mm:ss.mmm' -- net 08:15:30,2500 09:00:00
expect "bad net" 1 "" 'tempolix: NET : "1:5.25" n'"'"'est pas un temps net [[hh:]mm:]ss.cc' -- arrivee 08:00:00.000 1:5.25
expect "a line break in a value stays on one line" 1 "" 'tempolix: DEPART : "08:00\x0a:00" n'"'"'est pas une heure hh:mm:ss.mmm' \
    -- net $'08:00\n:00' 09:00:00
# The range: 596:31:23.647 either side of zero, for the values and the result.
range="(de -596:31:23.647 à 596:31:23.647)"
expect "result past the range, which 32 bits wrap" 1 "" "tempolix: ARRIVEE : le résultat est hors limites $range" \
    -- arrivee 500:00:00.000 100:00:00.00
expect "result at the largest" 0 "596:31:23.647" "" -- arrivee 596:00:00.000 31:23.647
expect "result one past the smallest" 1 "" "tempolix: DEPART : le résultat est hors limites $range" \
    -- depart -- -00:00:00.001 596:31:23.647
expect "value past the range" 1 "" "tempolix: DEPART : \"600:00:00\" est hors limites $range" -- net 600:00:00 09:00:00
expect "one value" 2 "" "tempolix: net : il faut DEPART et ARRIVEE, 1 valeur reçue (tempolix --help)" -- net 08:00:00.000
expect "three values" 2 "" "tempolix: depart : il faut ARRIVEE et NET, 3 valeurs reçues (tempolix --help)" -- depart 1 2 3
expect "unknown command" 2 "" 'tempolix: commande inconnue "sum" ; les commandes sont net, arrivee, depart (tempolix --help)' -- sum 1 2
expect "unknown command with a line break" 2 "" 'tempolix: commande inconnue "a\x0ab" ; les commandes sont net, arrivee, depart (tempolix --help)' -- $'a\nb'
expect "unknown option" 2 "" 'tempolix: net : argument inattendu : "--fast" (tempolix --help)' -- net --fast 08:00:00.000 08:00:01.000
expect "option without its value" 2 "" "tempolix: net : --csv attend une et une seule valeur (tempolix --help)" -- net --csv
expect "option given twice" 2 "" "tempolix: net : --csv attend une et une seule valeur (tempolix --help)" -- net --csv a --csv b
expect "flag given a value" 2 "" "tempolix: net : --ms ne prend pas de valeur (tempolix --help)" -- net --ms=abc 1 2
expect "list option without a list" 2 "" "tempolix: net : --depart, --arrivee, --net, --delimiter, --no-header et --strict ne vont qu'avec --csv (tempolix --help)" -- net --strict 08:00:00.000 08:00:01.000
expect "values beside a list" 2 "" 'tempolix: net : avec --csv, DEPART et ARRIVEE viennent de la liste, pas de "08:00:00" (tempolix --help)' -- net --csv x 08:00:00
expect "unfit delimiter" 2 "" "tempolix: --delimiter : \"x\" ne peut pas séparer les cellules (un seul caractère, ni lettre, ni chiffre, ni guillemet, ni ':', '.' ou '-' ; ou tab) (tempolix --help)" -- net --csv x --delimiter x
expect "missing list" 2 "" "tempolix: $work/none.csv: aucun fichier de ce nom" -- net --csv "$work/none.csv"
expect "a folder for a list" 2 "" "tempolix: $work: c'est un dossier, pas un fichier" -- net --csv "$work"
printf 'depart,arrivee\n' > "$work/locked.csv"; chmod 000 "$work/locked.csv"
if ((EUID != 0)); then
    expect "unreadable list" 2 "" "tempolix: $work/locked.csv: permission refusée" -- net --csv "$work/locked.csv"
elif ((${#runner[@]} == 0)) && command -v setpriv > /dev/null \
        && setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "$program"; then
    # Root reads any file: as nobody, who may reach the file but not read it.
    chmod o+x "$work"
    gotErr=$(setpriv --reuid=65534 --regid=65534 --clear-groups -- "$program" net --csv "$work/locked.csv" 2>&1 > /dev/null)
    status=$?
    chmod o-x "$work"
    if [[ $status == 2 && "$gotErr" == "tempolix: $work/locked.csv: permission refusée" ]]; then
        echo "ok   unreadable list"
    else
        echo "FAIL unreadable list: status $status, err '$gotErr'"; failures=$((failures + 1))
    fi
else
    echo "skip unreadable list: running as root, who reads any file, without setpriv or a runner's own user to run as another"
fi
# Opened but not readable, whoever runs it: a file of the kernel's whose
# first bytes give an input-output error (Linux's own; a runner's system
# reads it through its own layer).
if ((${#runner[@]} == 0)) && [[ -r /proc/self/mem ]]; then
    expect "list that cannot be read" 2 "" "tempolix: /proc/self/mem: erreur d'entrée-sortie" -- net --csv /proc/self/mem
else
    echo "skip list that cannot be read: no /proc/self/mem of the program's own system"
fi
expect "version" 0 "tempolix 1.0.0
Licence GPL-3.0-or-later : GNU GPL version 3 ou ultérieure <https://www.gnu.org/licenses/gpl-3.0.html>" "" -- --version

# --help: French, on standard output, an example for each command, no display needed.
help=$(run --help 2> "$work/err"); status=$?
if [[ $status == 0 && ! -s "$work/err" && "$help" == *"Usage"* && "$help" == *"tempolix net 08"* \
      && "$help" == *"tempolix arrivee "* && "$help" == *"tempolix depart "* && "$help" == *"--csv"* \
      && "$help" == *"596:31:23.647"* ]]; then
    echo "ok   help"
else
    echo "FAIL help: status $status"; failures=$((failures + 1))
fi
subHelp=$(run net --help); [[ "$subHelp" == "$help" ]] && echo "ok   net --help" || { echo "FAIL net --help"; failures=$((failures + 1)); }

# A list with a bad row: every row out, the error line names file and line, a
# last line counts the rows not computed, status 1.
printf 'dossard;depart;arrivee\r\n1;08:00:00,000;08:20:00,123\r\n2;8h15;09:00:00,000\r\n' > "$work/list.csv"
expect "list with a bad row" 1 $'dossard;depart;arrivee;net\r\n1;08:00:00,000;08:20:00,123;00:20:00,12\r\n2;8h15;09:00:00,000;\r' \
    "$work/list.csv:3: colonne depart : \"8h15\" n'est pas une heure hh:mm:ss.mmm"$'\n'"$work/list.csv: 1 ligne non calculée sur 2" \
    -- net --csv "$work/list.csv"
# As a spreadsheet exports times shown to the hundredth, and a sum past the range.
printf 'depart;net\n08:15:30,25;1:00,5\n8:00:00;1:00:00,00\n500:00:00,00;100:00:00,00\n' > "$work/sheet.csv"
expect "list as a spreadsheet exports it" 1 $'depart;net;arrivee\n08:15:30,25;1:00,5;08:16:30,750\n8:00:00;1:00:00,00;09:00:00,000\n500:00:00,00;100:00:00,00;' \
    "$work/sheet.csv:4: colonne arrivee : le résultat est hors limites $range"$'\n'"$work/sheet.csv: 1 ligne non calculée sur 3" \
    -- arrivee --csv "$work/sheet.csv"
expect "list without the columns, from standard input" 2 "" \
    "tempolix: stdin: colonne depart : absente de l'en-tête (indiquez-la avec --depart COLONNE)" -- net --csv - <<< "a,b"

# Through standard input and output as well, CRLF and all, byte for byte
# (Windows' C library would turn "\n" into CRLF and CRLF into "\n").
printf 'depart;arrivee\r\n08:00:00,000;08:20:00,123\r\n2;x\n' | run net --csv - > "$work/crlf.out" 2> "$work/err"; status=$?
printf 'depart;arrivee;net\r\n08:00:00,000;08:20:00,123;00:20:00,12\r\n2;x;\n' > "$work/crlf.expected"
if [[ $status == 1 ]] && cmp -s "$work/crlf.out" "$work/crlf.expected" \
   && [[ $(cat "$work/err") == $'stdin:3: colonne depart : "2" n\'est pas une heure hh:mm:ss.mmm\nstdin: 1 ligne non calculée sur 2' ]]; then
    echo "ok   CRLF through the standard streams"
else
    echo "FAIL CRLF through the standard streams: status $status, out '$(od -c "$work/crlf.out" | head -3)', err '$(cat "$work/err")'"
    failures=$((failures + 1))
fi

# A multi-megabyte list through pipes in and out: same rows, in order.
awk 'BEGIN { print "dossard,depart,arrivee"; for (i = 1; i <= 200000; i++)
             printf "%d,%02d:%02d:%02d.%03d,%02d:%02d:%02d.%03d\n", i, 8 + i % 4, i % 60, (i * 7) % 60, i % 1000,
                    12 + i % 4, (i * 3) % 60, i % 60, (i * 13) % 1000 }' > "$work/big.csv"
cat "$work/big.csv" | run net --csv - --ms | cat > "$work/big.out"; status=${PIPESTATUS[1]}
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

# Threads that the system refuses to start (a limit on one user's
# processes, which the list's threads count against): the list is computed
# all the same, on the threads that did start or on none.
if ((EUID == 0 && ${#runner[@]} == 0)) && command -v setpriv > /dev/null \
        && setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "$program"; then
    setpriv --reuid=65534 --regid=65534 --clear-groups -- bash -c 'ulimit -u 3 && exec "$0" net --csv - --ms' "$program" \
        < "$work/big.csv" > "$work/limited.out" 2> "$work/err"; status=$?
    if [[ $status == 0 && ! -s "$work/err" ]] && cmp -s "$work/limited.out" "$work/big.expected"; then
        echo "ok   threads refused"
    else
        echo "FAIL threads refused: status $status, err '$(head -c 300 "$work/err")'"; failures=$((failures + 1))
    fi
else
    echo "skip threads refused: needs root and setpriv, to run the program itself under a process limit of its own as nobody"
fi

# Anything but a command starts the window program beside this one, with the
# same arguments and environment; without it, status 127 and the reason.
# (The Windows build's console program starts tempolix.exe beside it; the
# tests under Wine check that on the installed program.)
if ((${#runner[@]} == 0)); then
    mkdir -p "$work/installed/bin" "$work/installed/libexec/tempolix"
    cp "$program" "$work/installed/bin/tempolix"
    printf '#!/bin/sh\nprintf "[%%s]" "$0" "$@" "$TEMPOLIX_PROBE"\n' > "$work/installed/libexec/tempolix/tempolix"
    chmod +x "$work/installed/libexec/tempolix/tempolix"
    window_started() {
        local name="$1" want="$2"
        shift 2
        local got
        got=$(TEMPOLIX_PROBE=kept "$work/installed/bin/tempolix" "$@" 2> "$work/err"); status=$?
        if [[ $status == 0 && $got == "$want" && ! -s "$work/err" ]]; then
            echo "ok   $name"
        else
            echo "FAIL $name: status $status, out '$got' (want '$want'), err '$(cat "$work/err")'"; failures=$((failures + 1))
        fi
    }
    window="$work/installed/bin/../libexec/tempolix/tempolix"
    window_started "window started without arguments" "[$window][kept]"
    window_started "window started with its own options" "[$window][-style][fusion][ a b][kept]" -style fusion " a b"
    window_started "window started with a Qt option written with two dashes" "[$window][--platform=offscreen][kept]" --platform=offscreen
    # Any other option first is a command line mistaken: a usage error, never
    # a window that a script then waits on.
    window_refused() {
        local name="$1" shown="$2"
        shift 2
        "$work/installed/bin/tempolix" "$@" > "$work/out" 2> "$work/err"; status=$?
        local want="tempolix: \"$shown\" avant la commande : les commandes sont net, arrivee, depart, suivies de leurs options (tempolix --help)"
        if [[ $status == 2 && ! -s "$work/out" && $(cat "$work/err") == "$want" ]]; then
            echo "ok   $name"
        else
            echo "FAIL $name: status $status, out '$(cat "$work/out")', err '$(cat "$work/err")' (want '$want')"; failures=$((failures + 1))
        fi
    }
    window_refused "a list option before the command" --csv --csv course.csv
    window_refused "--ms before the command" --ms --ms net 08:00:00 09:00:00
    window_refused "an unknown option" --bogus --bogus
    window_refused "a dash alone" - -
    rm "$window"
    "$work/installed/bin/tempolix" 2> "$work/err"; status=$?
    if [[ $status == 127 && $(cat "$work/err") == "tempolix: impossible de lancer le programme de la fenêtre $work/installed/bin/../libexec/tempolix/tempolix: "* ]]; then
        echo "ok   missing window program"
    else
        echo "FAIL missing window program: status $status, err '$(cat "$work/err")'"; failures=$((failures + 1))
    fi
else
    echo "skip window started: the Windows programs are checked installed, under Wine"
fi

# A reader that stops early: the run ends quietly, without an error line.
run net --csv "$work/big.csv" 2> "$work/err" | head -n 3 > "$work/head.out"; status=${PIPESTATUS[0]}
if [[ $status == 0 && ! -s "$work/err" && $(wc -l < "$work/head.out") == 3 ]]; then
    echo "ok   closed pipe ends quietly"
else
    echo "FAIL closed pipe: status $status, err '$(cat "$work/err")'"; failures=$((failures + 1))
fi

# Output that cannot be written is a failure, not a success.
if [[ -w /dev/full ]]; then
    run net 08:00:00.000 08:00:01.000 > /dev/full 2> "$work/err"; status=$?
    if [[ $status == 1 && $(cat "$work/err") == "tempolix: sortie standard : plus de place sur le périphérique" ]]; then
        echo "ok   full output device"
    else
        echo "FAIL full output device: status $status, err '$(cat "$work/err")'"; failures=$((failures + 1))
    fi
fi

# Workbooks: the output beside the input, kept unless --force, the input never written.
program=$(realpath "$program")
mkdir -p "$work/sheet" && cp "$(dirname "$0")/../sheets/fixtures/course.xlsx" "$work/sheet/" && cd "$work/sheet"
sheetErrors='course.xlsx:C7: colonne depart : le nombre 0.5 n'"'"'est pas une heure (la cellule n'"'"'a pas de format d'"'"'heure)
tempolix: course.xlsx: les formules sont écrites avec leur dernière valeur calculée
course.xlsx: 1 ligne non calculée sur 5'
expect "sheet, named beside the input" 1 "" "$sheetErrors" -- net --sheet course.xlsx
expect "sheet, output kept" 2 "" "tempolix: course-net.xlsx: le fichier existe déjà (--force pour le remplacer)" -- net --sheet course.xlsx
expect "sheet, output replaced with --force" 1 "" "$sheetErrors" -- net --sheet course.xlsx --force
expect "sheet to ods" 1 "" "$sheetErrors" -- net --sheet course.xlsx -o resultats.ods
expect "sheet, never the input" 2 "" "tempolix: course.xlsx: c'est la liste lue ; elle n'est jamais remplacée, donnez un autre nom" \
    -- net --sheet course.xlsx -o course.xlsx --force
expect "-o without --sheet" 2 "" "tempolix: net : -o et --force ne vont qu'avec --sheet (tempolix --help)" -- net -o x.xlsx 08:00:00 09:00:00
printf 'not a workbook' > bad.xlsx
expect "sheet that is no zip" 1 "" "tempolix: bad.xlsx: ce n'est pas un classeur (pas une archive zip)" -- net --sheet bad.xlsx -o bad.ods
if [[ -e bad.ods || $(ls -A | wc -l) != 4 ]]; then
    echo "FAIL sheet that is no zip: files left: $(ls -A)"; failures=$((failures + 1))
else
    echo "ok   sheet that is no zip leaves nothing"
fi
# A write that fails (a bound on file sizes here) names the output asked
# for, not its hidden temporary name, in the program's words alone: nothing
# of the workbook libraries' own printing.
if ((${#runner[@]} == 0)); then
    for output in cut.xlsx cut.ods; do
        (trap '' XFSZ; ulimit -f 1; exec "$program" net --sheet course.xlsx -o "$output") > /dev/null 2> "$work/err"; status=$?
        last=$(tail -n 1 "$work/err")
        if [[ $status == 1 && $last == "tempolix: $output: "* && $(grep -c -v '^course.xlsx:C7: \|^tempolix: ' "$work/err") == 0
              && ! -e $output && $(ls -A | grep -c '\.tmp') == 0 ]]; then
            echo "ok   failed write to $output named, in French only"
        else
            echo "FAIL failed write to $output: status $status, err '$(cat "$work/err")', files $(ls -A)"; failures=$((failures + 1))
        fi
    done
fi
cd - > /dev/null

echo "$failures failed"
((failures == 0))
