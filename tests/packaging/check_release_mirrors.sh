#!/usr/bin/env bash
# The mirrors a root of another Debian release is given
# (tools/debian13/mirrors.sh), read from sample apt folders: deb822 files as
# a cloud image has them, the installer's one-line list, entries that must
# not be taken (source only, disabled, commented, another suite that begins
# with the same name), and none at all. No network is used: the hosts are
# .invalid.
#   check_release_mirrors.sh WORK_DIR
set -uo pipefail
work="${1:?usage: check_release_mirrors.sh WORK_DIR}"
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/../../tools/debian13/mirrors.sh"

failures=0
printf 'ID=debian\nVERSION_CODENAME=bookworm\n' > "$work/os-release"
# etc CASE FILE: FILE (under the apt folder) of CASE, from standard input.
etc() {
    mkdir -p "$(dirname "$work/$1/etc/$2")"
    cat > "$work/$1/etc/$2"
}
# check CASE MAIN SECURITY: the mirrors read from CASE's apt folder.
check() {
    local main security
    main="$(APT_ETC="$work/$1/etc" OS_RELEASE="$work/os-release" host_mirror main 2> /dev/null)"
    security="$(APT_ETC="$work/$1/etc" OS_RELEASE="$work/os-release" host_mirror security 2> /dev/null)"
    if [[ $main == "$2" && $security == "$3" ]]; then
        echo "ok   $1"
    else
        echo "FAIL $1: main '$main', security '$security'; expected '$2', '$3'"
        failures=$((failures + 1))
    fi
}

etc deb822 sources.list.d/debian.sources <<'LIST'
Types: deb
# http://snapshot.invalid/archive/debian/20250520T000000Z
URIs: http://mirror.invalid/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://security.invalid/debian-security
Suites: bookworm-security
Components: main
LIST
check deb822 http://mirror.invalid/debian http://security.invalid/debian-security

# Before the right entries: a source-only one, a disabled one, a commented
# one and backports, whose suite begins with the release's name.
etc decoys sources.list.d/a.sources <<'LIST'
Types: deb-src
URIs: http://source.invalid/debian
Suites: bookworm bookworm-security

Types: deb
URIs: http://disabled.invalid/debian
Suites: bookworm
Enabled: no

# Types: deb
# URIs: http://commented.invalid/debian
# Suites: bookworm

Types: deb
URIs: http://backports.invalid/debian
Suites: bookworm-backports
LIST
etc decoys sources.list.d/b.sources <<'LIST'
Types: deb deb-src
URIs: http://first.invalid/debian http://second.invalid/debian
Suites: bookworm-updates bookworm bookworm-security
LIST
check decoys http://first.invalid/debian http://first.invalid/debian

etc one-line sources.list <<'LIST'
# deb cdrom:[Debian GNU/Linux 12.0.0 _Bookworm_ - Official amd64 DVD Binary-1 20230610-10:23]/ bookworm main
deb-src http://source.invalid/debian/ bookworm main
deb http://mirror.invalid/debian/ bookworm-backports main
deb http://mirror.invalid/debian/ bookworm main non-free-firmware
	deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://security.invalid/debian-security bookworm-security main
LIST
check one-line http://mirror.invalid/debian/ http://security.invalid/debian-security

etc none sources.list <<'LIST'
# deb http://mirror.invalid/debian/ bookworm main
LIST
check none "" ""

# The root's list: the other release's suites on this machine's mirrors.
made="$(APT_ETC="$work/deb822/etc" OS_RELEASE="$work/os-release" root_sources trixie)"
expected='Types: deb
URIs: http://mirror.invalid/debian
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://security.invalid/debian-security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
if [[ $made == "$expected" ]]; then
    echo "ok   root list"
else
    printf 'FAIL root list:\n%s\n' "$made"
    failures=$((failures + 1))
fi
exit $((failures > 0))
