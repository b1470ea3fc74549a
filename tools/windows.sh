#!/usr/bin/env bash
# Tempolix for 64-bit Windows, built and tested on this Debian machine:
# installs what is missing (tools/packages.d), builds Qt for Windows from
# Debian's source (tools/windows/build-qt.sh: once, then from its cache),
# and the static workbook libraries the same way (tools/windows/build-deps.sh),
# cross-builds into build-win/, makes the installer and the portable zip in
# build-win/packages/, and runs the tests under Wine on an X server of their
# own, with a Wine prefix of their own.
#   bash tools/windows.sh          TEMPOLIX_WINDOWS_CACHE=DIR moves the cache of both
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/legs.sh
leg_prefix="windows.sh: "
leg "packages"
bash tools/install-deps.sh build cli e2e windows

leg "Qt for Windows"
qt="$(bash tools/windows/build-qt.sh)"
leg "workbook libraries for Windows"
deps="$(bash tools/windows/build-deps.sh)"
leg "cross build"
# Both prefixes are the target's; pkg-config looks in theirs alone (sheets/).
# The rest of the configuration is CMakePresets.json's "windows".
cmake --preset windows -DCMAKE_PREFIX_PATH="$qt;$deps" -DCMAKE_FIND_ROOT_PATH="$qt;$deps"
cmake --build build-win

leg "packages for Windows"
# The packages first: the tests of the installed program install them.
rm -rf build-win/packages
cpack --config build-win/CPackConfig.cmake -B build-win/packages
rm -rf build-win/packages/_CPack_Packages
ls -l build-win/packages

leg "tests under Wine"
run="$(mktemp -d)"
xvfb=
cleanup() {
    # Only this run's Wine server, never one of another prefix.
    [[ ${WINEPREFIX:-} == "$run/wine" ]] && { wineserver -k 2> /dev/null || true; }
    [[ -n $xvfb ]] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
# Without -noreset the server would forget a keyboard layout set on it
# whenever its last client leaves.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3> "$run/display" 2> "$run/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $run/display ]] && break; sleep 0.1; done
[[ -s $run/display ]] || { cat "$run/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$run/display")"
mkdir -m 700 "$run/runtime"
export XDG_RUNTIME_DIR="$run/runtime"
source tools/windows/wine-prefix.sh
export WINEPREFIX="$run/wine" WINEDEBUG=-all WINEDLLOVERRIDES="$wine_dll_overrides"
# The prefix is made, and Wine's own services started, before the tests:
# a test that started them would have them hold its output open until they
# end. The server stays until the end of the run (-p), and with it the services.
mkdir "$WINEPREFIX"
wineserver -p
wine_prefix_init
# With no window manager on the X server, Wine waits two seconds for one at
# every window that closes, unless it leaves the windows unmanaged.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null
ctest --test-dir build-win --output-on-failure -j4
leg_end
