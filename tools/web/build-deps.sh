#!/usr/bin/env bash
# Builds the libraries the list engine reads and writes workbooks with (zlib,
# expat, libzip, libxlsxwriter) as WebAssembly static libraries, from
# Debian's own source packages of the versions installed here, with Debian's
# emscripten, into a cache, and prints the folder. As the Windows build does
# (tools/windows/build-deps.sh): nothing else is downloaded, and emscripten's
# own ports, which download at build time, are not used. A build is reused
# while the versions and the options below stay the same: both name the
# folder. The page's build finds them through pkg-config:
#   PKG_CONFIG_LIBDIR="$(bash tools/web/build-deps.sh)/lib/pkgconfig" emcmake cmake ...
#   bash tools/web/build-deps.sh        (TEMPOLIX_WEB_CACHE to move the cache)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../windows/cache.sh"
source "$here/../windows/debian-source.sh"
web_cache="${TEMPOLIX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tempolix-web}"

# The upstream versions the Linux and Windows builds link, so that the page
# reads a workbook as they do; PREFIX/sources.txt names the Debian sources.
packages=(zlib1g-dev:zlib libexpat1-dev:expat libzip-dev:libzip libxlsxwriter-dev:libxlsxwriter)
versions=()
for entry in "${packages[@]}"; do
    versions+=("${entry#*:}=$(dpkg-query -W -f='${source:Version}' "${entry%%:*}")")
done
emscripten="emscripten=$(dpkg-query -W -f='${Version}' emscripten)"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)
zip_options=(-DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF
             -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF
             -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
             # CMake's size checks misread a WebAssembly object (9 for both).
             -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4)
expat_options=(-DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
               -DEXPAT_SHARED_LIBS=OFF)
xlsxwriter_options=(-DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF)
zlib_flags=(-O2 -DHAVE_UNISTD_H)
# The key leaves out where the checkout is, so that every clone finds the cache.
key="$(cache_key "${versions[@]}" "$emscripten" "${common[@]}" "${zip_options[@]}" "${expat_options[@]}" \
                 "${xlsxwriter_options[@]}" "${zlib_flags[@]}")"
prefix="$web_cache/deps-wasm-$key"
work="$web_cache/work-deps-$key"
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
    emcmake cmake -S "$work/src-$name/$folder" -B "$work/build-$name" "${common[@]}" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" "$@" >&2
}
# build NAME SOURCE-FOLDER CMAKE-OPTIONS...: fetched, built and installed into the prefix.
build() {
    fetch "$1"
    configure "$@"
    cmake --build "$work/build-$1" --parallel 4 >&2
    cmake --install "$work/build-$1" >&2
}

# zlib: its static library alone, compiled by hand: its CMake build wants
# the Windows resource file of its DLL on every target but mingw-w64, and
# Debian's source leaves that file out.
fetch zlib
mkdir -p "$prefix/lib" "$prefix/include" "$work/build-zlib"
zlib_objects=()
for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
            uncompr zutil; do
    emcc "${zlib_flags[@]}" -c "$work/src-zlib/$name.c" -o "$work/build-zlib/$name.o"
    zlib_objects+=("$work/build-zlib/$name.o")
done
emar rcs "$prefix/lib/libz.a" "${zlib_objects[@]}"
cp "$work/src-zlib/zlib.h" "$work/src-zlib/zconf.h" "$prefix/include/"
# expat: Debian's patches test XML_DTD and XML_GE for 1, as its own build
# defines them; expat's CMake defines XML_DTD empty.
fetch expat
configure expat expat "${expat_options[@]}"
sed -i -E 's/^#define XML_DTD$/#define XML_DTD 1\n#define XML_GE 1/' "$work/build-expat/expat_config.h"
cmake --build "$work/build-expat" --parallel 4 >&2
cmake --install "$work/build-expat" >&2
build libzip . "${zip_options[@]}"
build libxlsxwriter . "${xlsxwriter_options[@]}"

# pkg-config files for static linking.
mkdir -p "$prefix/lib/pkgconfig"
rm -f "$prefix"/lib/pkgconfig/*.pc
pc() {
    cat > "$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 (static, WebAssembly)
Version: $2
Cflags: -I\${includedir}
Libs: -L\${libdir} $3
PC
}
pc zlib "$(upstream_version "${versions[0]#*=}")" "-lz"
pc expat "$(upstream_version "${versions[1]#*=}")" "-lexpat"
pc libzip "$(upstream_version "${versions[2]#*=}")" "-lzip -lz"
pc xlsxwriter "$(upstream_version "${versions[3]#*=}")" "-lxlsxwriter -lz"
cache_end "$prefix" "$work"
