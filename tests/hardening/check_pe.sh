#!/usr/bin/env bash
# Checks the Windows programs' headers: the window program a GUI program
# (started from the desktop, it opens no console window), the command line
# a console program that loads no DLL of the program's (only Windows' own),
# and both with the release hardening of cmake/Hardening.cmake for PE: a
# movable image with 64-bit addresses (ASLR), data that cannot run (DEP),
# and stack canaries (libssp's __stack_chk_fail among the imports or built in).
#   check_pe.sh OBJDUMP WINDOW_PROGRAM COMMAND_LINE_PROGRAM
set -uo pipefail
objdump="${1:?usage: check_pe.sh OBJDUMP WINDOW_PROGRAM COMMAND_LINE_PROGRAM}"
window="${2:?}"
command="${3:?}"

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

for program in "$window" "$command"; do
    [[ -f $program ]] || { echo "no such program: $program"; exit 1; }
    headers=$("$objdump" -p "$program")
    name=$(basename "$program")
    for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
        check "$name: $flag" grep -qw "$flag" <<< "$headers"
    done
    check "$name: stack canaries" grep -q '__stack_chk_fail\|libssp' < <("$objdump" -p -t "$program")
done

check "$(basename "$window"): GUI program" grep -q 'Subsystem.*(Windows GUI)' <<< "$("$objdump" -p "$window")"
check "$(basename "$command"): console program" grep -q 'Subsystem.*(Windows CUI)' <<< "$("$objdump" -p "$command")"
# Windows' own libraries, found on every system; anything else would have to
# be found beside the program.
own=$("$objdump" -p "$command" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' \
      | grep -v -E '^(kernel32|advapi32|shell32|user32|msvcrt|ntdll)\.dll$|^api-ms-win-')
check "$(basename "$command"): only Windows' own DLLs${own:+ (not: $own)}" test -z "$own"

echo "$failures failed"
((failures == 0))
