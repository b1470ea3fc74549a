#!/usr/bin/env bash
# Builds the libraries the command line reads and writes workbooks with
# (zlib, expat, libzip, libxlsxwriter) for 64-bit Windows, as static
# libraries, from Debian's own source packages with Debian's mingw-w64, into
# the cache tools/windows/build-qt.sh uses, and prints the folder. A build is
# reused while the versions and the options below stay the same: both name
# the folder. A cross build finds them through pkg-config:
#   PKG_CONFIG_LIBDIR="$(bash tools/windows/build-deps.sh)/lib/pkgconfig" cmake ...
#   bash tools/windows/build-deps.sh        (TEMPOLIX_WINDOWS_CACHE to move the cache)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/cache.sh"
source "$here/debian-source.sh"

# The Windows libraries are the upstream versions Linux builds link, so that
# both programs read a workbook alike; each is built from the newest Debian
# source of that upstream version (debian_source_version), which
# PREFIX/sources.txt names. The key names the installed versions: an upgrade
# of one of them builds anew, and a mirror that has moved on since a build
# leaves that build in use.
packages=(zlib1g-dev:zlib libexpat1-dev:expat libzip-dev:libzip libxlsxwriter-dev:libxlsxwriter)
versions=()
for entry in "${packages[@]}"; do
    versions+=("${entry#*:}=$(dpkg-query -W -f='${source:Version}' "${entry%%:*}")")
done
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
zip_options=(-DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF
             -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF
             -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF)
expat_options=(-DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
               -DEXPAT_SHARED_LIBS=OFF)
# The key leaves out where the checkout is, so that every clone finds the cache.
key="$(cache_key "${versions[@]}" "${common[@]}" "${zip_options[@]}" "${expat_options[@]}")"
prefix="$windows_cache/deps-mingw-$key"
work="$windows_cache/work-deps-$key"
cache_begin "$prefix" "$work"
# fetch NAME: the source package NAME for the version installed, unpacked in src-NAME.
fetch() {
    local name="$1" installed
    for entry in "${versions[@]}"; do [[ ${entry%%=*} == "$name" ]] && installed="${entry#*=}"; done
    debian_source_installed "$work" "$prefix" "$name" "$installed"
}
configure() {
    local name="$1" folder="$2"
    shift 2
    cmake -S "$work/src-$name/$folder" -B "$work/build-$name" "${common[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" "$@" >&2
}
# build NAME SOURCE-FOLDER CMAKE-OPTIONS...: fetched, built and installed into the prefix.
build() {
    fetch "$1"
    configure "$@"
    cmake --build "$work/build-$1" >&2
    cmake --install "$work/build-$1" >&2
}

# zlib: its static library alone (Debian's source leaves out the Windows
# resource file its DLL needs), installed by hand under the usual name.
fetch zlib
configure zlib .
cmake --build "$work/build-zlib" --target zlibstatic >&2
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build-zlib/libzlibstatic.a" "$prefix/lib/libz.a"
cp "$work/src-zlib/zlib.h" "$work/build-zlib/zconf.h" "$prefix/include/"
# expat: Debian's patches test XML_DTD and XML_GE for 1, as its own build
# defines them; expat's CMake defines XML_DTD empty.
fetch expat
configure expat expat "${expat_options[@]}"
sed -i -E 's/^#define XML_DTD$/#define XML_DTD 1\n#define XML_GE 1/' "$work/build-expat/expat_config.h"
cmake --build "$work/build-expat" >&2
cmake --install "$work/build-expat" >&2
build libzip . "${zip_options[@]}"
build libxlsxwriter . -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF

# pkg-config files for static linking, each with what its library needs and
# the definition that keeps expat's header from asking for a DLL (libzip's
# own header says it is static).
mkdir -p "$prefix/lib/pkgconfig"
rm -f "$prefix"/lib/pkgconfig/*.pc
pc() {
    cat > "$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 (static, mingw-w64)
Version: $2
Cflags: -I\${includedir} $3
Libs: -L\${libdir} $4
PC
}
pc zlib "$(upstream_version "${versions[0]#*=}")" "" "-lz"
pc expat "$(upstream_version "${versions[1]#*=}")" "-DXML_STATIC" "-lexpat"
pc libzip "$(upstream_version "${versions[2]#*=}")" "" "-lzip -lz -lbcrypt -ladvapi32"
pc xlsxwriter "$(upstream_version "${versions[3]#*=}")" "" "-lxlsxwriter -lz"
cache_end "$prefix" "$work"
