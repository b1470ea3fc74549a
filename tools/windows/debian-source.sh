# Sourced by the Windows build scripts: Debian's own source packages,
# fetched through lists of our own made from the machine's apt sources with
# their type changed to deb-src, so that the system's lists stay as they are.
#   debian_source WORK NAME VERSION FOLDER
# unpacks the source package NAME at VERSION into WORK/FOLDER; WORK keeps
# the private lists between calls.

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

debian_source() {
    local work="$1" name="$2" version="$3" folder="$4"
    local apt_private=(-o Dir::Etc::sourcelist=/nonexistent -o Dir::Etc::sourceparts="$work/sources.d"
                       -o Dir::State::Lists="$work/lists" -o APT::Sandbox::User=root)
    if [[ ! -d $work/lists ]]; then
        debian_source_lists "$work/sources.d"
        mkdir -p "$work/lists/partial"
        apt-get "${apt_private[@]}" update -qq >&2
    fi
    (cd "$work" && apt-get "${apt_private[@]}" source -qq --download-only "$name=$version" >&2 &&
        dpkg-source --no-check -x "${name}"_*.dsc "$folder" >&2)
}
