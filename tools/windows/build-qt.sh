#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own qt6-base source package, with
# Debian's mingw-w64, into a cache outside the work tree, and prints the
# folder it was installed into. A build is reused while the Qt version and the
# options below stay the same: both name the folder.
#   bash tools/windows/build-qt.sh          (TEMPOLIX_WINDOWS_CACHE to move the cache)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/cache.sh"
source "$here/debian-source.sh"

# The host Qt builds the tools (moc, uic, rcc) run during the cross build, so
# the Windows Qt must be the very same Qt version: its source is the newest
# Debian source of the installed upstream version (debian_source_version).
# The source package's version: a binary-only rebuild (+bN) adds to the
# binary package's version, and no source package has that one.
version="$(dpkg-query -W -f='${source:Version}' qt6-base-dev)"

# What the program needs is Core, Gui, Widgets and Test with the windows,
# offscreen and minimal platforms; the rest is left out to keep the build short.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_opengl=OFF
    # Without OpenGL the choice of an OpenGL library at run time must go too.
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    # Debian's source has no wintab, the tablet library of Windows.
    -DFEATURE_tabletevent=OFF
)
key="$(cache_key "$version" "${options[@]}")"
prefix="$windows_cache/qt-$(upstream_version "$version")-mingw-$key"
work="$windows_cache/work-$key"
cache_begin "$prefix" "$work"
debian_source_update "$work"
source_version="$(debian_source_version "$work" qt6-base "$version")"
echo "qt6-base $source_version (installed: $version)" > "$prefix/sources.txt"
debian_source "$work" qt6-base "$source_version" source

cmake -S "$work/source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >&2
cmake --build "$work/build" >&2
cmake --install "$work/build" >&2
cache_end "$prefix" "$work"
