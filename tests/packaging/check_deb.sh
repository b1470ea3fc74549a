#!/usr/bin/env bash
# Builds the Debian package from a build folder with cpack and checks it as
# a Debian packager would: lintian must report no error and no warning, and
# the package must hold and declare what the desktop needs.
# Usage: check_deb.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
debs=("$work"/tempolix_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "cpack made no single package"; ls "$work"; exit 1; }
deb=${debs[0]}

status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Every tag at info level and above is shown; errors and warnings fail.
# Running as root (CI does) is worth no tag, only a note on stderr.
lintian --info --display-level '>=info' "$deb" > "$work/lintian.txt" 2> "$work/lintian.err" || true
cat "$work/lintian.txt"
if grep -qE '^[EW]: ' "$work/lintian.txt"; then
    fail "lintian reports errors or warnings"
fi
if grep -qvE 'running with root privileges' "$work/lintian.err"; then
    cat "$work/lintian.err"
    grep -qE '^(E|W): ' "$work/lintian.err" && fail "lintian could not check the package"
fi

control=$(dpkg-deb --field "$deb")
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
grep -q '^Recommends: qt6-wayland$' <<< "$control" || fail "qt6-wayland is not recommended"
# Built for the Debian release it is built on, and named for it: its
# libraries' package names are that release's.
release=$(. /etc/os-release && [[ ${ID:-} == debian ]] && echo "${VERSION_ID:-}" || true)
if [[ -n $release ]]; then
    version=$(dpkg-deb --field "$deb" Version)
    [[ $version == *"~deb$release" && $(basename "$deb") == "tempolix_${version}_"*.deb ]] \
        || fail "$(basename "$deb"), version $version, does not name Debian $release"
fi
for library in libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -q "$library" <<< "$depends" || fail "no dependency on $library"
done
grep -q 'qt6-qpa-plugins' <<< "$depends" && fail "qt6-qpa-plugins holds no plugin the window uses"

for path in ./usr/share/man/man1/tempolix.1.gz ./usr/share/doc/tempolix/copyright \
            ./usr/share/doc/tempolix/changelog.Debian.gz ./usr/share/icons/hicolor/scalable/apps/tempolix.svg \
            ./usr/share/applications/tempolix.desktop ./usr/bin/tempolix ./usr/libexec/tempolix/tempolix \
            ./usr/libexec/tempolix/tempolix-lists.so ./usr/libexec/tempolix/tempolix-sheets; do
    grep -qxF "$path" <<< "$contents" || fail "the package lacks $path"
done
dpkg-deb --extract "$deb" "$work/root"
for size in 16 24 32 48 64 128 256; do
    icon=$work/root/usr/share/icons/hicolor/${size}x${size}/apps/tempolix.png
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "no $size px icon: $(file "$icon")"
done
file "$work/root/usr/share/icons/hicolor/scalable/apps/tempolix.svg" | grep -q 'SVG' || fail "the scalable icon is no SVG"
# The lists are computed in the module beside the window program, and the
# workbooks in a program of their own that the launcher starts for --sheet:
# the launcher, which every command starts, and the window start without the
# zip, XML and workbook libraries.
for program in usr/bin/tempolix usr/libexec/tempolix/tempolix; do
    needed=$(readelf -d -W "$work/root/$program" | grep NEEDED || true)
    for library in libzip libxlsxwriter libexpat libcrypto libbz2 libminizip; do
        grep -q "\[$library" <<< "$needed" && fail "$program needs $library"
    done
done
readelf -d -W "$work/root/usr/libexec/tempolix/tempolix-lists.so" | grep -q '\[libzip' \
    || fail "the list module does not need libzip: is it the list module?"
readelf -d -W "$work/root/usr/libexec/tempolix/tempolix-sheets" | grep -q '\[libzip' \
    || fail "tempolix-sheets does not need libzip: is it the workbook program?"
exit $status
