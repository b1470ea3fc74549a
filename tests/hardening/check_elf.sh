#!/usr/bin/env bash
# Checks that a built program carries the release hardening of
# cmake/Hardening.cmake: a position-independent executable, full RELRO (a
# GNU_RELRO segment and immediate binding), stack canaries and fortified libc
# calls (their checking variants among the dynamic symbols).
#
# A program only gets a checking variant where the compiler knows the size of
# the buffer that a libc call writes; one with no such call has none to show.
# FORTIFY_PROBE, a program built with the same flags that has such a call,
# then shows that the build fortifies.
set -uo pipefail

program="${1:?usage: check_elf.sh PROGRAM [FORTIFY_PROBE]}"
probe="${2:-}"
[[ -f "$program" ]] || { echo "no such program: $program"; exit 1; }

failures=0
check() {
    local what="$1"
    shift
    if "$@" > /dev/null; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}

header=$(readelf -h -W "$program")
dynamic=$(readelf -d -W "$program")
segments=$(readelf -l -W "$program")
checkingVariants() {
    readelf --dyn-syms -W "$1" | awk '{print $8}' | sed 's/@.*//' \
        | grep -E '^__[a-z0-9_]+_chk$' | grep -vx '__stack_chk_fail' | sort -u | tr '\n' ' '
}
symbols=$(readelf --dyn-syms -W "$program" | awk '{print $8}' | sed 's/@.*//')

check "position-independent executable (ELF type DYN)" grep -qE 'Type:[[:space:]]+DYN' <<< "$header"
check "PIE flag in the dynamic section" grep -qE 'FLAGS_1.*PIE' <<< "$dynamic"
check "GNU_RELRO segment" grep -q 'GNU_RELRO' <<< "$segments"
check "immediate binding (BIND_NOW or FLAGS_1 NOW)" grep -qE '\(FLAGS\).*BIND_NOW|FLAGS_1.*[[:space:]]NOW' <<< "$dynamic"
check "stack protector (__stack_chk_fail)" grep -qx '__stack_chk_fail' <<< "$symbols"
fortified=$(checkingVariants "$program")
if [[ -n "$fortified" ]]; then
    check "fortified libc calls (${fortified% })" true
elif [[ -n "$probe" ]]; then
    probeFortified=$(checkingVariants "$probe")
    echo "note the program makes no libc call on a buffer of known size"
    check "fortified libc calls in a probe built alike (${probeFortified:-none})" test -n "$probeFortified"
else
    check "fortified libc calls (none)" false
fi

if ((failures > 0)); then
    echo "$failures hardening check(s) failed for $program"
    exit 1
fi
echo "all hardening checks passed for $program"
