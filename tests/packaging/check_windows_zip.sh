#!/usr/bin/env bash
# Builds the portable Windows zip from a build folder with cpack and checks
# that it stands alone: the two programs and the list module, the Qt
# libraries and plugins and the run-time DLLs in it, all stripped, each DLL
# they import in the zip or in Windows itself; unpacked, its tempolix.com
# computes under Wine with no DLL path given, a list and a workbook too, and
# its window program starts without a missing DLL (this part needs an X
# display: tools/windows.sh gives one).
#   check_windows_zip.sh BUILD_DIR WORK_DIR OBJDUMP PLUGINS
# PLUGINS: the Qt plugins the package carries, as the build chose them for
# its Qt ("platforms/qwindows styles/...").
set -uo pipefail
build="${1:?usage: check_windows_zip.sh BUILD_DIR WORK_DIR OBJDUMP PLUGINS}"
work="${2:?}"
objdump="${3:?}"
read -ra plugins <<< "${4:?}"
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/../../tools/windows/wine-prefix.sh"
export WINEPREFIX="${WINEPREFIX:-$build/wine-prefix}" WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-$wine_dll_overrides}"
unset WINEPATH

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
zips=("$work"/tempolix-*-win64.zip)
[[ ${#zips[@]} -eq 1 && -f ${zips[0]} ]] || { echo "cpack made no single zip"; ls "$work"; exit 1; }
(cd "$work" && unzip -q "${zips[0]}") || exit 1
folder="$work/$(basename "${zips[0]}" .zip)"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
for file in tempolix.exe tempolix.com tempolix-lists.dll Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
            "${plugins[@]/%/.dll}" libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll \
            LICENSE.txt; do
    [[ -f $folder/$file ]] && echo "ok   holds $file" || fail "no $file in the zip"
done
while IFS= read -r -d '' binary; do
    if "$objdump" -h "$binary" | grep -q '\.debug_'; then fail "$(basename "$binary") not stripped"; fi
done < <(find "$folder" \( -name '*.exe' -o -name '*.com' -o -name '*.dll' \) -print0)

# The zip, XML and workbook libraries are built into the programs and the
# module: what they import is in the folder or is Windows' own (system32 of
# the Wine prefix; Wine's DLL names are in lower case). The prefix is made
# first: under ctest alone no Wine program may have run in it yet.
wine_prefix_init > "$work/prefix.log" 2>&1 || fail "no Wine prefix made at $WINEPREFIX: $(tail -3 "$work/prefix.log")"
system32="$WINEPREFIX/drive_c/windows/system32"
for binary in tempolix.exe tempolix.com tempolix-lists.dll; do
    while read -r dll; do
        lower="${dll,,}"
        if [[ ! -f $folder/$dll && ! -f $system32/$lower ]]; then
            fail "$binary imports $dll, which is neither in the zip nor in Windows"
        fi
    done < <("$objdump" -p "$folder/$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
[[ -d $system32 ]] || fail "no Wine prefix at $WINEPREFIX to check the imports against"

out=$(cd "$folder" && wine ./tempolix.com net 08:15:30.250 10:00:00.000 2> "$work/com.err"); status=$?
if [[ $status == 0 && $out == "01:44:29.75" ]]; then
    echo "ok   unpacked tempolix.com computes"
else
    fail "unpacked tempolix.com: status $status, out '$out', err '$(cat "$work/com.err")'"
fi

# A workbook in, the other kind out, through the workbook code built into
# tempolix.com (one row of the fixture is not a time: status 1).
fixtures="$(cd "$(dirname "$0")/../sheets/fixtures" && pwd)"
cp "$fixtures/course.xlsx" "$folder/"
(cd "$folder" && wine ./tempolix.com net --sheet course.xlsx -o course-net.ods) > /dev/null 2> "$work/sheet.err"
status=$?
if [[ $status == 1 && $(head -c 4 "$folder/course-net.ods" 2> /dev/null) == PK$'\x03\x04' ]] \
    && grep -q '1 ligne non calculée sur 5' "$work/sheet.err"; then
    echo "ok   unpacked tempolix.com computes a workbook"
else
    fail "unpacked tempolix.com --sheet: status $status, err '$(cat "$work/sheet.err")'"
fi

if [[ -z ${DISPLAY:-} ]]; then
    echo "skip unpacked window program: no X display"
else
    # Wine names each DLL it cannot find in its module errors.
    (cd "$folder" && WINEDEBUG=err+module exec wine ./tempolix.exe) > /dev/null 2> "$work/exe.err" &
    window=$!
    sleep 5
    if ! kill -0 "$window" 2> /dev/null; then
        wait "$window"
        fail "unpacked tempolix.exe ended at once (status $?): $(grep -m3 err: "$work/exe.err")"
    elif grep -q 'err:module' "$work/exe.err"; then
        fail "unpacked tempolix.exe: $(grep -m3 'err:module' "$work/exe.err")"
    else
        echo "ok   unpacked tempolix.exe starts"
    fi
    kill "$window" 2> /dev/null
    wait "$window" 2> /dev/null
fi

echo "$failures failed"
((failures == 0))
