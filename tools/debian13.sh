#!/usr/bin/env bash
# The tests on Debian 13 (trixie), from a Debian 12 machine: a fresh minimal
# trixie root made with debootstrap from the mirror this machine's apt
# sources name (tools/debian13/root.sh), a clone of this checkout's HEAD in
# it, and the scripts named run inside with chroot, one after the other: by
# default the README's test command, `bash tools/test.sh`. The Windows
# build's cache (tools/windows/cache.sh) is this machine's, lent to the
# root, so that it outlives it. The root is unmounted whatever happens, and
# removed afterwards unless TEMPOLIX_DEBIAN13_KEEP=1.
#   bash tools/debian13.sh [SCRIPT...]   as root; e.g. tools/test.sh tools/windows.sh
#   TEMPOLIX_DEBIAN13_TARBALL=FILE       reuses a bootstrapped base (root.sh)
# Read whole before it runs (a compound command is), so that a checkout
# changed meanwhile does not change the run.
{
set -euo pipefail
cd "$(dirname "$0")/.."
source="$PWD"
head="$(git rev-parse HEAD)"
work="$(mktemp -d "${TMPDIR:-/var/tmp}/tempolix-debian13.XXXXXX")"
root="$work/root"

cleanup() {
    local status=$?
    # root.sh has unmounted; a root still holding a mount (the machine's
    # /dev) is never removed.
    if grep -qF " $root/" /proc/mounts; then
        echo "$root still has mounts: left in place" >&2
    elif [[ ${TEMPOLIX_DEBIAN13_KEEP:-} != 1 ]]; then
        rm -rf --one-file-system "$work"
    else
        echo "Debian 13 root kept in $root" >&2
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

started=$SECONDS
bash tools/debian13/root.sh "$root" true
echo "Debian 13 root made in $((SECONDS - started)) s"
# The commit itself, as CI tests it, whatever the working tree holds.
git clone -q --no-hardlinks "$source" "$root/root/tempolix"
git -C "$root/root/tempolix" checkout -q --detach "$head"
source tools/legs.sh
leg_prefix="Debian 13: "
source tools/windows/cache.sh
export TEMPOLIX_ROOT_BINDS="$windows_cache:/root/.cache/tempolix-windows"
(($# > 0)) || set -- tools/test.sh
for script in "$@"; do
    leg "$script"
    bash tools/debian13/root.sh "$root" bash -c 'cd /root/tempolix && bash "$0"' "$script"
done
leg_end
echo "Debian 13 legs passed in $((SECONDS - started)) s"
exit
}
