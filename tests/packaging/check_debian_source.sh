#!/usr/bin/env bash
# The private deb-src lists the Windows builds fetch Debian's sources
# through (tools/windows/debian-source.sh), made from sample apt folders: a
# one-line sources.list as the installer leaves it, deb822 files, both
# together, and none. apt reads each made folder as its only sources, and
# the source indexes it would fetch (without fetching them) are compared
# with those expected. Then the source version chosen for an installed
# version, from sample source indexes as a mirror serves them after Debian
# has moved on. No network is used: the hosts are .invalid.
#   check_debian_source.sh WORK_DIR
set -uo pipefail
work="${1:?usage: check_debian_source.sh WORK_DIR}"
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/../../tools/windows/debian-source.sh"

failures=0
# sources CASE: the Sources indexes apt would fetch through the lists made
# for CASE, one a line, sorted.
sources() {
    mkdir -p "$work/$1/lists/partial"
    apt-get -o Dir::Etc::sourcelist=/nonexistent -o Dir::Etc::sourceparts="$work/$1/made" \
        -o Dir::State::Lists="$work/$1/lists" -o APT::Sandbox::User=root update --print-uris 2>&1 |
        sed -nE "s/^'([^']*\/Sources)[^']*'.*/\1/p" | sort
}
# check CASE EXPECTED: the lists made from $work/CASE/etc give the Sources indexes EXPECTED.
check() {
    local made
    if ! debian_source_lists "$work/$1/made" "$work/$1/etc" 2> "$work/$1/err"; then
        echo "FAIL $1: no lists made: $(cat "$work/$1/err")"
        failures=$((failures + 1))
        return
    fi
    made="$(sources "$1")"
    if [[ $made == "$2" ]]; then
        echo "ok   $1"
    else
        printf 'FAIL %s: apt would fetch\n%s\ninstead of\n%s\n' "$1" "$made" "$2"
        failures=$((failures + 1))
    fi
}
# etc CASE FILE: FILE (under the apt folder) of CASE, from standard input.
etc() {
    mkdir -p "$(dirname "$work/$1/etc/$2")"
    cat > "$work/$1/etc/$2"
}

# The installer's one-line list: the installation disc, commented and not,
# the mirror with its deb-src line, the security archive with options and
# indented by a tab.
etc one-line sources.list <<'LIST'
# deb cdrom:[Debian GNU/Linux 12.0.0 _Bookworm_ - Official amd64 DVD Binary-1 20230610-10:23]/ bookworm main

deb cdrom:[Debian GNU/Linux 12.0.0 _Bookworm_ - Official amd64 DVD Binary-1 20230610-10:23]/ bookworm main
deb http://mirror.invalid/debian/ bookworm main non-free-firmware
deb-src http://mirror.invalid/debian/ bookworm main non-free-firmware
	deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.invalid/debian-security bookworm-security main
# deb http://mirror.invalid/debian/ bookworm-backports main
LIST
mkdir -p "$work/one-line/etc/sources.list.d"
check one-line "http://mirror.invalid/debian-security/dists/bookworm-security/main/source/Sources
http://mirror.invalid/debian/dists/bookworm/main/source/Sources
http://mirror.invalid/debian/dists/bookworm/non-free-firmware/source/Sources"

# deb822 alone, as a container image has it, with a deb-src type already.
etc deb822 sources.list.d/debian.sources <<'LIST'
Types: deb
URIs: http://mirror.invalid/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://mirror.invalid/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
check deb822 "http://mirror.invalid/debian-security/dists/bookworm-security/main/source/Sources
http://mirror.invalid/debian/dists/bookworm-updates/main/source/Sources
http://mirror.invalid/debian/dists/bookworm/main/source/Sources"

# All kinds at once: sources.list, a *.list and a *.sources in
# sources.list.d (one of them named sources.list too), and a list switched
# off by its name, which apt does not read either.
etc mixed sources.list <<'LIST'
deb http://mirror.invalid/debian bookworm main
LIST
etc mixed sources.list.d/sources.list <<'LIST'
deb http://mirror.invalid/debian bookworm-updates main
LIST
etc mixed sources.list.d/extra.sources <<'LIST'
Types: deb
URIs: http://extra.invalid/debian
Suites: bookworm
Components: contrib
LIST
etc mixed sources.list.d/old.list.disabled <<'LIST'
deb http://old.invalid/debian bookworm main
LIST
check mixed "http://extra.invalid/debian/dists/bookworm/contrib/source/Sources
http://mirror.invalid/debian/dists/bookworm-updates/main/source/Sources
http://mirror.invalid/debian/dists/bookworm/main/source/Sources"

# Nothing to fetch from: comments and the disc only, then no list at all.
for case in disc-only nothing; do
    mkdir -p "$work/$case/etc/sources.list.d"
done
etc disc-only sources.list <<'LIST'
# deb http://mirror.invalid/debian bookworm main
deb cdrom:[Debian GNU/Linux 12.0.0 _Bookworm_ - Official amd64 DVD Binary-1 20230610-10:23]/ bookworm main
LIST
for case in disc-only nothing; do
    if debian_source_lists "$work/$case/made" "$work/$case/etc" 2> "$work/$case/err"; then
        echo "FAIL $case: lists made from no source"
        failures=$((failures + 1))
    elif ! grep -q 'no apt source' "$work/$case/err"; then
        echo "FAIL $case: failed without saying why: $(cat "$work/$case/err")"
        failures=$((failures + 1))
    else
        echo "ok   $case fails: $(cat "$work/$case/err")"
    fi
done

# The source built for an installed version, from sample indexes of two
# suites: a mirror serves only the newest source of each.
lists="$work/versions"
mkdir -p "$lists/etc/sources.list.d"
etc versions sources.list.d/debian.sources <<'LIST'
Types: deb
URIs: http://mirror.invalid/debian
Suites: bookworm bookworm-security
Components: main
LIST
debian_source_lists "$lists/sources.d" "$lists/etc"
mkdir -p "$lists/lists" "$lists/cache/archives/partial"
# index SUITE PACKAGE=VERSION...: the source index of SUITE, with those records.
index() {
    local suite="$1" entry
    shift
    for entry in "$@"; do
        printf 'Package: %s\nBinary: %s-dev\nVersion: %s\nMaintainer: nobody\nArchitecture: any\nFormat: 3.0 (quilt)\nDirectory: pool/main/x\n\n' \
            "${entry%%=*}" "${entry%%=*}" "${entry#*=}"
    done > "$lists/lists/mirror.invalid_debian_dists_${suite}_main_source_Sources"
}
index bookworm expat=2.5.0-1+deb12u2 zlib=1:1.2.13.dfsg-1 qt6-base=6.4.2+dfsg-21.1 libzip=1.9.2-1
index bookworm-security expat=2.5.0-1+deb12u6 expat=2.6.0-1 qt6-base=6.4.2+dfsg-21.1+deb12u1 libzip=1.10.0-1
# pick NAME INSTALLED EXPECTED: the version chosen for INSTALLED is EXPECTED.
pick() {
    local chosen
    chosen="$(debian_source_version "$lists" "$1" "$2" 2> "$lists/err")"
    if [[ $chosen == "$3" ]]; then
        echo "ok   $1 $2 built from $3"
    else
        echo "FAIL $1 $2: chose '$chosen' instead of $3 ($(cat "$lists/err"))"
        failures=$((failures + 1))
    fi
}
# An installed version the mirror no longer has: the newest of its upstream
# version, whichever suite has it, and never another upstream version.
pick expat 2.5.0-1+deb12u1 2.5.0-1+deb12u6
pick expat 2.5.0-1+deb12u6 2.5.0-1+deb12u6
# An epoch and a repack suffix, kept apart from the upstream version.
pick zlib 1:1.2.13.dfsg-1 1:1.2.13.dfsg-1
pick qt6-base 6.4.2+dfsg-21 6.4.2+dfsg-21.1+deb12u1
pick libzip 1.9.2-1 1.9.2-1
# No source of the installed upstream version at all: a message naming the
# package, the installed version and those the lists carry.
if debian_source_version "$lists" libzip 1.8.0-1 > /dev/null 2> "$lists/err"; then
    echo "FAIL libzip 1.8.0-1: a source chosen though none is of that upstream version"
    failures=$((failures + 1))
elif ! grep -q 'libzip: no source of upstream version 1.8.0 (installed: 1.8.0-1).*1.10.0-1.*1.9.2-1' "$lists/err"; then
    echo "FAIL libzip 1.8.0-1: failed without naming both versions: $(cat "$lists/err")"
    failures=$((failures + 1))
else
    echo "ok   libzip 1.8.0-1 fails: $(cat "$lists/err")"
fi

echo "$failures failed"
((failures == 0))
