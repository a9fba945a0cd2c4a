#!/usr/bin/env bash
# levelcheck eval: exact output for known boards, and malformed lines reported and skipped.
set -u
levelcheck=$1
fail=0

check() {  # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
        fail=1
    fi
}

input='# worked examples
. DR . UD . DR UL .

. . BIG BIG . BIG BIG .
. . BIG BIG . BIG UL .
BIG BIG BIG BIG . BIG . .'
expected='jammed=0 wins=1 outcome=loss 1:. 2:-1,1,22.5,0 4:. 5:1,-1,0,22.5 6:. 7:-1,1,0,0 8:1,-1,0,22.5 9:.
jammed=0 wins=0 outcome=none 1:. 2:. 4:1,0,45,0 5:-1,0,67.5,0 6:. 7:-1,0,22.5,0 8:1,0,90,0 9:.
jammed=1 wins=0 outcome=none 1:. 2:. 4:1,0,45,0 5:-1,0,67.5,0 6:. 7:-1,0,22.5,0 8:1,-1,202.5,67.5 9:.'
out=$(printf '%s\n' "$input" | head -5 | "$levelcheck" eval)
check "worked examples" "$expected" "$out"

# The reversed drive turns the same train's loss into a win.
out=$(echo ". DR . UD . DR UL ." | "$levelcheck" eval --orient=false | cut -d' ' -f3)
check "orient false" "outcome=win" "$out"

bad=$(printf 'BIG . .\nDL DL . . . . . .\n. . . . . . . ZZ\nBIG . . . . . . . .\n. . . . . BIG . .\n' |
      "$levelcheck" eval 2>&1 >/dev/null)
status=$(printf 'BIG . .\n' | "$levelcheck" eval >/dev/null 2>&1; echo $?)
check "malformed exit status" "1" "$status"
for n in 1 2 3 4; do
    if ! grep -q "line $n:" <<<"$bad"; then
        echo "FAIL malformed line $n not reported: $bad"
        fail=1
    fi
done
good=$(printf 'DL DL . . . . . .\n. . . . . BIG . .\n' | "$levelcheck" eval 2>/dev/null | wc -l)
check "good lines still evaluated" "1" "$good"
# A bad label is quoted, escaped and cut to its first 40 bytes: a line of junk neither floods
# the terminal nor sends it control bytes.
bad=$(printf '. . . . . . . \033[2J\001\n' | "$levelcheck" eval 2>&1 >/dev/null)
check "control bytes escaped" "levelcheck: line 1: unknown kind '\\x1b[2J\\x01'; skipped" "$bad"
bad=$(head -c 1000000 /dev/zero | tr '\0' 'Z' | "$levelcheck" eval 2>&1 >/dev/null)
check "a long label cut" \
    "levelcheck: line 1: unknown kind '$(printf 'Z%.0s' $(seq 40))'... (1000000 bytes); skipped" "$bad"
exit $fail
