#!/usr/bin/env bash
# levelcheck code, uncode and daily: exact output, the refusals and their exit statuses.
set -u
levelcheck=$1
fail=0

check() {  # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
        fail=1
    fi
}

# Level 12, given as one word or as many; its code opens it again, par proven.
line='12 . DR01_mc . RED01_mc UD01_mc UL01_mc . DR02_mc 3 true'
check "code" "CCTHVNG" "$("$levelcheck" code "$line")"
check "code of words" "CCTHVNG" "$("$levelcheck" code $line)"
check "uncode" "55 . DR01_mc . RED01_mc UD01_mc UL01_mc . DR02_mc 3 true  # code CCTHVNG" \
      "$("$levelcheck" uncode ccthvng)"

# A written par the proof does not give: the code still, and a note.
wrongPar='1 DR01_mc . UD01_mc YL01_mc . UD02_mc . . 5 true'
check "wrong par" "3G89X8Y" "$("$levelcheck" code "$wrongPar" 2>/dev/null)"
check "wrong par note" "levelcheck code: par 5 is written, but the proof gives par 2" \
      "$("$levelcheck" code "$wrongPar" 2>&1 >/dev/null)"

# Refusals: the sentence on standard error, nothing on standard output, status 1.
refused() {  # name, expected message, command...
    local name=$1 message=$2
    shift 2
    local out err status
    out=$("$levelcheck" "$@" 2>/dev/null)
    err=$("$levelcheck" "$@" 2>&1 >/dev/null)
    "$levelcheck" "$@" >/dev/null 2>&1
    status=$?
    check "$name output" "" "$out"
    check "$name message" "$message" "$err"
    check "$name status" "1" "$status"
}
refused "mistyped code" "That code does not check out; a letter or digit in it is wrong." \
        uncode CCTHVNF
refused "short code" "That code has 6 letters and digits; a code has 7." uncode CCTHVN
refused "won at the start" "levelcheck code: That level is won before the first move." \
        code '1 DR01_mc YL01_mc UD01_mc . . UD02_mc . . 2 true'
refused "unknown piece" "levelcheck code: unknown piece 'XX01_mc'" \
        code '1 XX01_mc . UD01_mc YL01_mc . UD02_mc . . 2 true'
# A field of the line reaches the terminal quoted, escaped and cut, never raw.
refused "control bytes in a field" "levelcheck code: unknown piece '\\x1b[2J\\x07'" \
        code "$(printf '1 \033[2J\007 . UD01_mc YL01_mc . UD02_mc . . 2 true')"
long=$(printf 'X%.0s' $(seq 1 60000))
refused "a 60 KB field" "levelcheck code: unknown piece 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'... (60000 bytes)" \
        code "1 $long . UD01_mc YL01_mc . UD02_mc . . 2 true"

# The daily puzzle of a date, the same as the tests pin.
check "daily" \
      "55 UD01_mc . . UD02_mc . . YL01_mc YL02_mc 5 false  # 2024-02-29, par 5 (the weekday's 5), code V50MRFY" \
      "$("$levelcheck" daily 2024-02-29)"
"$levelcheck" daily 2023-02-29 >/dev/null 2>&1
check "daily of no day" "2" "$?"
"$levelcheck" uncode >/dev/null 2>&1
check "uncode without a code" "2" "$?"
exit $fail
