#!/usr/bin/env bash
# Writes a man page from a program's --help, so the page and the help never tell two stories.
#   help-to-man.sh PROGRAM NAME SECTION VERSION "WHAT IT IS" OUT
# The help's lines are kept as they are (they are laid out for a terminal already); a line of its
# own that ends in ':' and starts at the margin becomes a subsection.
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: help-to-man.sh PROGRAM NAME SECTION VERSION WHAT OUT" >&2; exit 2; }
program=$1 name=$2 section=$3 version=$4 what=$5 out=$6

help=$("$program" --help)
[ -n "$help" ] || { echo "help-to-man.sh: $program --help printed nothing" >&2; exit 1; }

upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
{
    printf '.TH %s %s "" "Geartrain %s" "Games"\n' "$upper" "$section" "$version"
    printf '.SH NAME\n%s \\- %s\n' "$name" "$what"
    printf '.SH DESCRIPTION\n.nf\n'
    printf '%s\n' "$help" | awk '
        # roff reads a backslash as an escape, a leading dot or quote as a request, and a bare
        # hyphen as a hyphen rather than the minus of an option.
        function roff(s) {
            gsub(/\\/, "\\e", s)
            gsub(/-/, "\\-", s)
            if (s ~ /^[.'"'"']/) s = "\\&" s
            return s
        }
        /^[A-Za-z].*:$/ && NR > 1 { print ".fi"; print ".SS " roff(substr($0, 1, length($0) - 1)); print ".nf"; next }
        /^$/ { print ""; next }
        { print roff($0) }
    '
    printf '.fi\n'
} >"$out.new"
mv "$out.new" "$out"
