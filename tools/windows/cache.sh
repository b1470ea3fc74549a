# Sourced by the Windows build scripts: the cache that a build of the
# libraries for Windows is kept in and reused from. Each build is a folder
# PREFIX named with a key hashed from what shapes it (versions and options),
# so that a change to either makes a new build and the old one stays as it
# was; PREFIX/.complete marks a build that ended, and a work folder holds the
# sources and build trees while it runs.
#   TEMPOLIX_WINDOWS_CACHE moves the cache.
windows_cache="${TEMPOLIX_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tempolix-windows}"

# cache_key WORDS...: the first 12 hex digits of the hash of the words, one a line.
cache_key() {
    printf '%s\n' "$@" | sha256sum | cut -c1-12
}

# cache_begin PREFIX WORK: prints PREFIX and ends the script when a build
# there has ended, saying on standard error which sources it was built from
# (PREFIX/sources.txt); otherwise clears what an interrupted build left in
# PREFIX and WORK, and makes both afresh.
cache_begin() {
    if [[ -f $1/.complete ]]; then
        { echo "reusing $1, built from:"; sed 's/^/    /' "$1/sources.txt" 2> /dev/null; } >&2
        echo "$1"
        exit 0
    fi
    rm -rf "$2" "$1"
    mkdir -p "$2" "$1"
}

# cache_end PREFIX WORK: marks the build in PREFIX as ended, removes WORK,
# and prints PREFIX.
cache_end() {
    touch "$1/.complete"
    rm -rf "$2"
    echo "$1"
}
