# Sourced: the Debian mirrors this machine's apt sources name, so that a
# root of another release fetches from where this machine does.
#   host_mirror main|security   prints the first URI of the entry for this
#       machine's suite (its VERSION_CODENAME), or for its security suite
#   root_sources SUITE          prints a deb822 list for SUITE, SUITE-updates
#       and SUITE-security on those mirrors
# Both read /etc/apt/sources.list.d/*.sources and the one-line lists;
# APT_ETC moves /etc/apt, OS_RELEASE /etc/os-release (for the tests).

host_mirror() {
    local which="$1" etc="${APT_ETC:-/etc/apt}" codename suite file
    codename="$(. "${OS_RELEASE:-/etc/os-release}" && echo "$VERSION_CODENAME")"
    [[ $which == security ]] && suite="$codename-security" || suite="$codename"
    for file in "$etc"/sources.list.d/*.sources "$etc/sources.list" "$etc"/sources.list.d/*.list; do
        [[ -f $file ]] || continue
        if [[ $file == *.sources ]]; then
            # deb822: paragraphs of Field: value; the first deb paragraph
            # whose Suites hold the suite.
            awk -v suite="$suite" '
                function flush() {
                    if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uris != "" &&
                        tolower(enabled) != "no") {
                        split(uris, u, " "); print u[1]; found = 1; exit
                    }
                    types = suites = uris = enabled = ""
                }
                /^[[:space:]]*$/ { flush(); next }
                /^#/ { next }
                tolower($1) == "types:" { $1 = ""; types = substr($0, 2) }
                tolower($1) == "suites:" { $1 = ""; suites = substr($0, 2) }
                tolower($1) == "uris:" { $1 = ""; uris = substr($0, 2) }
                tolower($1) == "enabled:" { enabled = $2 }
                END { if (!found) flush() }' "$file"
        else
            # One-line: deb [options] URI SUITE COMPONENT...
            sed -nE 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+([^[:space:]]+).*/\2 \3/p' "$file" |
                awk -v suite="$suite" '$2 == suite { print $1; exit }'
        fi
    done | head -n 1 | grep . || {
        echo "no deb entry for suite $suite in $etc/sources.list or $etc/sources.list.d" >&2
        return 1
    }
}

root_sources() {
    local suite="$1" main security
    main="$(host_mirror main)" || return 1
    security="$(host_mirror security)" || return 1
    cat <<LIST
Types: deb
URIs: $main
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
}
