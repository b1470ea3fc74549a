#!/usr/bin/env bash
# A Debian 13 (trixie) root to build and test in, entered with chroot.
#   bash tools/debian13/root.sh DIR [COMMAND [ARG...]]
# Makes DIR a minimal trixie root when it is not one yet (debootstrap
# --variant=minbase), gives it apt sources made from this machine's own
# (the mirror of the entry with this machine's suite, and its security
# mirror for trixie-security), binds /proc, /sys, /dev and /dev/pts into
# it with a tmpfs on /dev/shm, runs COMMAND inside (an interactive bash when
# none), and then unmounts all of it whatever happened: the exit status is
# COMMAND's.
#   TEMPOLIX_DEBIAN13_TARBALL=FILE  unpacks DIR from FILE when FILE exists,
#       and otherwise saves the freshly bootstrapped root there, so that
#       repeated tries download the base system once.
#   TEMPOLIX_ROOT_SUITE=bookworm  a fresh Debian 12 root the same way.
#   TEMPOLIX_ROOT_BINDS="HOST:INSIDE ..."  folders of this machine bound
#       into the root for the command, and unmounted with the rest.
# Read whole before it runs (a compound command is), so that a checkout
# changed meanwhile does not change the run.
{
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/mirrors.sh"

(($# >= 1)) || { echo "usage: $0 DIR [COMMAND [ARG...]]" >&2; exit 2; }
root="$(realpath -m "$1")"
shift
suite="${TEMPOLIX_ROOT_SUITE:-trixie}"

mounted=()
cleanup() {
    local status=$? i
    # Whatever the command left running inside (an X server, a bus) would
    # keep the mounts busy: only processes whose root is this one.
    local pid link
    for link in /proc/[0-9]*/root; do
        pid="${link#/proc/}"; pid="${pid%/root}"
        [[ $(readlink "$link" 2> /dev/null) == "$root" ]] && kill -KILL "$pid" 2> /dev/null || true
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2> /dev/null || umount -l "${mounted[i]}" || true
    done
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

bind() {   # bind SOURCE TARGET-IN-ROOT [mount options...]
    local target="$root$2"
    mountpoint -q "$target" && { echo "$target is mounted already: another run uses $root" >&2; exit 1; }
    mkdir -p "$target"
    if [[ $1 == tmpfs ]]; then
        mount -t tmpfs "${@:3}" tmpfs "$target"
    else
        mount --bind "$1" "$target"
    fi
    mounted+=("$target")
}

if [[ ! -f $root/etc/os-release ]]; then
    main_uri="$(host_mirror main)"
    tarball="${TEMPOLIX_DEBIAN13_TARBALL:-}"
    mkdir -p "$root"
    if [[ -n $tarball && -f $tarball ]]; then
        tar -xpf "$tarball" -C "$root"
    else
        command -v debootstrap > /dev/null || {
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
        }
        debootstrap --variant=minbase "$suite" "$root" "$main_uri"
        # No service starts inside: the packages' scripts would start the
        # machine's own daemons in a root that is not booted.
        printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
        chmod 755 "$root/usr/sbin/policy-rc.d"
        if [[ -n $tarball ]]; then
            mkdir -p "$(dirname "$tarball")"
            tar -cpf "$tarball.part" -C "$root" . && mv "$tarball.part" "$tarball"
        fi
    fi
    root_sources "$suite" > "$root/etc/apt/sources.list.d/debian.sources"
    rm -f "$root/etc/apt/sources.list"
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2> /dev/null || true

bind /proc /proc
bind /sys /sys
bind /dev /dev
bind /dev/pts /dev/pts
bind tmpfs /dev/shm -o mode=1777,nosuid,nodev
# Folders of this machine lent to the root, as HOST-FOLDER:FOLDER-INSIDE
# pairs: a cache that outlives the root.
for pair in ${TEMPOLIX_ROOT_BINDS:-}; do
    mkdir -p "${pair%%:*}"
    bind "${pair%%:*}" "${pair#*:}"
done
(($# == 0)) && set -- bash -l
set +e
# A clean environment, but for how many jobs a build may run.
env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL"} \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    chroot "$root" "$@"
exit
}
