#!/usr/bin/env bash
# Builds the portable Windows zip from a build folder with cpack and checks
# that it stands alone: the two programs, the Qt libraries and plugins and
# the run-time DLLs in it, all stripped; unpacked, its tempolix.com computes
# under Wine with no DLL path given, and its window program starts without a
# missing DLL (this part needs an X display: tools/windows.sh gives one).
#   check_windows_zip.sh BUILD_DIR WORK_DIR OBJDUMP
set -uo pipefail
build="${1:?usage: check_windows_zip.sh BUILD_DIR WORK_DIR OBJDUMP}"
work="${2:?}"
objdump="${3:?}"
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="${WINEPREFIX:-$build/wine-prefix}" WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
unset WINEPATH

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
zips=("$work"/tempolix-*-win64.zip)
[[ ${#zips[@]} -eq 1 && -f ${zips[0]} ]] || { echo "cpack made no single zip"; ls "$work"; exit 1; }
(cd "$work" && unzip -q "${zips[0]}") || exit 1
folder="$work/$(basename "${zips[0]}" .zip)"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
for file in tempolix.exe tempolix.com Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll \
            LICENSE.txt; do
    [[ -f $folder/$file ]] && echo "ok   holds $file" || fail "no $file in the zip"
done
while IFS= read -r -d '' binary; do
    if "$objdump" -h "$binary" | grep -q '\.debug_'; then fail "$(basename "$binary") not stripped"; fi
done < <(find "$folder" \( -name '*.exe' -o -name '*.com' -o -name '*.dll' \) -print0)

out=$(cd "$folder" && wine ./tempolix.com net 08:15:30.250 10:00:00.000 2> "$work/com.err"); status=$?
if [[ $status == 0 && $out == "01:44:29.75" ]]; then
    echo "ok   unpacked tempolix.com computes"
else
    fail "unpacked tempolix.com: status $status, out '$out', err '$(cat "$work/com.err")'"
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
