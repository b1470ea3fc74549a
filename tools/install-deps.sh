#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.d/ that are missing: those of
# the lists named (build cli ...), or of every list when none is named.
#   bash tools/install-deps.sh              what building, running and every test need
#   bash tools/install-deps.sh build ui     two lists only
set -euo pipefail
cd "$(dirname "$0")/.."

lists=()
if (($# == 0)); then
    lists=(tools/packages.d/*.txt)
else
    for name in "$@"; do
        [[ -f tools/packages.d/$name.txt ]] || { echo "no package list tools/packages.d/$name.txt" >&2; exit 2; }
        lists+=("tools/packages.d/$name.txt")
    done
fi

mapfile -t wanted < <(grep -hvE '^\s*(#|$)' "${lists[@]}" | sort -u)
missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Another apt at work (a machine's automatic updates just after it
    # starts, another install) holds the package database for a while: wait
    # for it rather than fail.
    wait_lock=(-o DPkg::Lock::Timeout=900)
    apt-get "${wait_lock[@]}" update -qq
    apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
