# The Wine prefix the Windows programs of this project run in, for what
# runs them here (tools/windows.sh, its test runner tools/windows/wine-run.sh,
# the tests of the zip and of the installed program). Sourced, it gives
#   wine_dll_overrides   the WINEDLLOVERRIDES they run with: no offer to
#                        download Mono or Gecko (a dialog nobody answers), and
#                        no menu entries written into this machine's desktop
#                        menus for what the tests install;
#   wine_prefix_init     which makes the prefix WINEPREFIX, unless it is there.
# Run, it makes the prefix WINEPREFIX:
#   WINEPREFIX=DIR bash tools/windows/wine-prefix.sh
wine_dll_overrides="mscoree,mshtml=;winemenubuilder.exe=d"

# Made with Windows' own files by wineboot, and with Wine's own Windows
# fonts (package fonts-wine) where Windows keeps its fonts: wineboot leaves
# C:\windows\Fonts empty and Wine loads no font of its own then, so
# "MS Shell Dlg" (Tahoma) fell back on the first family at hand, a
# mathematical one, and the fields' text could come out invisible.
wine_prefix_init() {
    local fonts=/usr/share/wine/fonts
    [[ -n ${WINEPREFIX:-} ]] || { echo "wine_prefix_init: no WINEPREFIX" >&2; return 1; }
    [[ -f $fonts/tahoma.ttf ]] || { echo "no Wine fonts in $fonts (package fonts-wine)" >&2; return 1; }
    if [[ ! -d $WINEPREFIX/drive_c/windows/system32 ]]; then
        WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-$wine_dll_overrides}" wineboot -i || return 1
        [[ -d $WINEPREFIX/drive_c/windows/system32 ]] || { echo "wineboot made no prefix at $WINEPREFIX" >&2; return 1; }
    fi
    local target="$WINEPREFIX/drive_c/windows/Fonts" font
    mkdir -p "$target"
    for font in "$fonts"/*.ttf; do
        [[ -e $target/${font##*/} ]] || cp "$font" "$target/" || return 1
    done
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -euo pipefail
    wine_prefix_init
fi
