# Sourced by the Windows build scripts: Debian's own source packages,
# fetched through lists of our own made from the machine's apt sources with
# their type changed to deb-src, so that the system's lists stay as they are.
#   debian_source_version WORK NAME INSTALLED   the source version to build
#   debian_source WORK NAME VERSION FOLDER      that source, unpacked
# WORK keeps the private lists between calls.

# upstream_version VERSION: a Debian version without its epoch, Debian
# revision or repack suffix (1:1.2.13.dfsg-1 gives 1.2.13.dfsg, 6.4.2+dfsg-10 gives 6.4.2).
upstream_version() {
    local version="${1#*:}"
    version="${version%%+*}"
    echo "${version%%-*}"
}

# debian_source_lists TARGET [APT_ETC]: writes into the folder TARGET a
# deb-src list for each apt source list in APT_ETC (/etc/apt by default):
# the one-line ones (sources.list, sources.list.d/*.list), as a machine fresh
# from the installer often has only, with their deb lines made deb-src and
# the rest left out (the deb-src lines they may have would come twice, and an
# installation disc has no sources); the deb822 ones (sources.list.d/*.sources)
# with their Types made deb-src. Fails when no source is left.
debian_source_lists() {
    local target="$1" etc="${2:-/etc/apt}" file count=0
    rm -rf "$target"
    mkdir -p "$target"
    for file in "$etc/sources.list" "$etc"/sources.list.d/*.list "$etc"/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        count=$((count + 1))
        # The number keeps sources.list apart from a sources.list.d/sources.list.
        local copy="$target/$count-$(basename "$file")"
        if [[ $file == *.sources ]]; then
            sed -E 's/^Types:.*/Types: deb-src/' "$file" > "$copy"
        else
            sed -nE '/[[:space:]]cdrom:/d; s/^[[:space:]]*deb([[:space:]])/deb-src\1/p' \
                "$file" > "$copy"
        fi
    done
    if ! grep -qsE '^(deb-src[[:space:]]|Types: deb-src)' "$target"/*; then
        echo "no apt source in $etc/sources.list or $etc/sources.list.d to fetch Debian's sources from" >&2
        return 1
    fi
}

# debian_source_apt WORK ARGS...: apt-get or apt-cache (the first of ARGS)
# run on the private lists of WORK alone, with a cache of their own, so that
# the system's lists and caches stay as they are.
debian_source_apt() {
    local work="$1" tool="$2"
    shift 2
    "$tool" -o Dir::Etc::sourcelist=/nonexistent -o Dir::Etc::sourceparts="$work/sources.d" \
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root "$@"
}

# debian_source_update WORK: the private lists in WORK, made and read from
# the mirrors once.
debian_source_update() {
    local work="$1"
    [[ -d $work/lists ]] && return 0
    debian_source_lists "$work/sources.d" || return 1
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
    debian_source_apt "$work" apt-get update -qq >&2
}

# debian_source_version WORK NAME INSTALLED: prints the version of the
# source package NAME to build for the installed version INSTALLED: the
# newest that the lists of WORK carry of the same upstream version.
# A mirror serves only the newest source of each suite, so the installed
# version itself has often gone from it once Debian has published an update
# (a security fix, a point release); the newest of the same upstream version
# builds the same library with Debian's later fixes. Fails, naming both
# versions, when the lists have no source of that upstream version at all.
debian_source_version() {
    local work="$1" name="$2" installed="$3" upstream best="" version
    upstream="$(upstream_version "$installed")"
    local carried=()
    mapfile -t carried < <(debian_source_apt "$work" apt-cache showsrc --only-source "$name" 2> /dev/null |
                           sed -n 's/^Version: //p' | sort -u)
    for version in "${carried[@]}"; do
        [[ $(upstream_version "$version") == "$upstream" ]] || continue
        if [[ -z $best ]] || dpkg --compare-versions "$version" gt "$best"; then best="$version"; fi
    done
    if [[ -z $best ]]; then
        echo "$name: no source of upstream version $upstream (installed: $installed) in the apt sources;" \
             "they carry ${carried[*]:-no version of it}" >&2
        return 1
    fi
    echo "$best"
}

# debian_source WORK NAME VERSION FOLDER: the source package NAME at VERSION,
# downloaded through the lists of WORK and unpacked into WORK/FOLDER.
debian_source() {
    local work="$1" name="$2" version="$3" folder="$4"
    debian_source_update "$work" || return 1
    (cd "$work" && debian_source_apt "$work" apt-get source -qq --download-only "$name=$version" >&2 &&
        dpkg-source --no-check -x "${name}_${version#*:}.dsc" "$folder" >&2)
}

# debian_source_installed WORK PREFIX NAME INSTALLED: the newest source of
# the upstream version INSTALLED (debian_source_version), unpacked into
# WORK/src-NAME, and the version taken noted in PREFIX/sources.txt, which a
# build reused from its cache prints.
debian_source_installed() {
    local work="$1" prefix="$2" name="$3" installed="$4" version
    debian_source_update "$work" || return 1
    version="$(debian_source_version "$work" "$name" "$installed")" || return 1
    echo "$name $version (installed: $installed)" >> "$prefix/sources.txt"
    debian_source "$work" "$name" "$version" "src-$name"
}
