# Sourced by the Windows build scripts: Debian's own source packages,
# fetched through a list of our own made from the machine's apt sources with
# their type changed to deb-src, so that the system's lists stay as they are.
#   debian_source WORK NAME VERSION FOLDER
# unpacks the source package NAME at VERSION into WORK/FOLDER; WORK keeps
# the private list between calls.
debian_source() {
    local work="$1" name="$2" version="$3" folder="$4"
    local apt_private=(-o Dir::Etc::sourcelist="$work/sources.sources" -o Dir::Etc::sourceparts=/nonexistent
                       -o Dir::State::Lists="$work/lists" -o APT::Sandbox::User=root)
    if [[ ! -f $work/sources.sources ]]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$work/sources.sources"
        mkdir -p "$work/lists/partial"
        apt-get "${apt_private[@]}" update -qq >&2
    fi
    (cd "$work" && apt-get "${apt_private[@]}" source -qq --download-only "$name=$version" >&2 &&
        dpkg-source --no-check -x "${name}"_*.dsc "$folder" >&2)
}
