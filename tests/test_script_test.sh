#!/usr/bin/env bash
# ./test as a newcomer meets it, on a copy of the script in a tree of stand-ins: the scripts it
# calls, a cmake that acts out ninja's progress lines and a ctest that acts out its summary. A line
# per step, each suite's counts at the end, a failing step's own output, and the suites after a
# failed one still run.
#   test_script_test.sh TEST
set -u
script=$1
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failed() {
    printf 'FAIL %s\n' "$1"
    [ -n "${2:-}" ] && printf '%s\n' "$2"
    fail=1
}

tree=$tmp/tree
mkdir -p "$tree/scripts" "$tmp/bin"
cp "$script" "$tree/test"
calls=$tmp/calls
stand_in() {  # stand_in PATH BODY
    printf '#!/usr/bin/env bash\necho "$(basename "$0") $*" >>"%s"\n%s\n' "$calls" "$2" >"$1"
    chmod +x "$1"
}
stand_in "$tree/scripts/deps.sh" 'echo "apt-get: lots of output"'
stand_in "$tree/scripts/jobs.sh" 'echo 3'
stand_in "$tree/scripts/install-check" 'echo "ok   the tree"
[ -n "${FAKE_INSTALL_FAILS:-}" ] && { echo "FAIL the menu entry"; echo "install checks: 1 passed, 1 failed"; exit 1; }
echo "install checks: 2 passed, 0 failed"'
stand_in "$tree/scripts/web-test" 'printf "ok 1 - plays\n# tests 5\n# pass 5\n# fail 0\n# duration_ms 2400\n"'
stand_in "$tmp/bin/cmake" '[ "$1" = -S ] && { echo "-- Configuring done"; exit 0; }
echo "[1/2] Building CXX object one.o"
if [ -n "${FAKE_BUILD_FAILS:-}" ]; then
    echo "FAILED: two.o"; echo "two.cpp:1:1: error: expected unqualified-id" >&2; exit 1
fi
echo "[2/2] Linking CXX executable bin/geartrain"'
stand_in "$tmp/bin/ctest" 'echo "1/2 Test #1: walk ....   Passed    0.10 sec"
if [ -n "${FAKE_CTEST_FAILS:-}" ]; then
    echo "2/2 Test #2: store ...***Failed    0.20 sec"
    echo "store_test.cpp:12: Failure: the progress is lost"
    printf "\n50%% tests passed, 1 tests failed out of 2\n\nTotal Test time (real) =   3.10 sec\n"
    exit 8
fi
echo "2/2 Test #2: store ...   Passed    0.20 sec"
printf "\n100%% tests passed, 0 tests failed out of 2\n\nTotal Test time (real) =   3.10 sec\n"'
run() {
    : >"$calls"
    PATH="$tmp/bin:$PATH" "$tree/test" "$@" >"$tmp/out" 2>"$tmp/err"
}

# Everything passes: a line a step, then the counts, and none of the tools' own output.
run
rc=$?
[ $rc -eq 0 ] || failed "a run where all passes exits 0 ($rc)" "$(cat "$tmp/err")"
expected="Installing what is missing
Configuring build/release
Building build/release
Configuring build/asan
Building build/asan
Unit tests
Install checks
Browser tests

Unit tests:     2 passed, 0 failed (3 s)
Install checks: 2 passed, 0 failed
Browser tests:  5 passed, 0 failed (2 s)"
[ "$(head -n -1 "$tmp/out")" = "$expected" ] || failed "one line per step, and the counts" "$(cat "$tmp/out")"
tail -1 "$tmp/out" | grep -Eq '^All passed in 0m0[0-9]s; the whole log is in build/test.log$' ||
    failed "the last line tells the time" "$(tail -1 "$tmp/out")"
[ -s "$tmp/err" ] && failed "and nothing on standard error" "$(cat "$tmp/err")"
for kept in 'apt-get: lots of output' 'Linking CXX executable' 'Test #2: store' '# pass 5' 'ok   the tree'; do
    grep -q -- "$kept" "$tree/build/test.log" || failed "build/test.log keeps '$kept'"
done
grep -q -- '--build build/asan -j 3' "$calls" && grep -q -- 'ctest .*-j 3' "$calls" ||
    failed "the build and the tests take scripts/jobs.sh's count" "$(cat "$calls")"
grep -q '^deps.sh .*web' "$calls" || failed "the browser's packages are installed" "$(cat "$calls")"

# --no-web: no browser at all.
run --no-web
grep -q 'Browser' "$tmp/out" && failed "--no-web runs no browser tests" "$(cat "$tmp/out")"
grep -q '^deps.sh .*web' "$calls" && failed "and installs none of its packages" "$(cat "$calls")"

# A failing suite: its own output on standard error, the other suites still run, and the counts
# say what failed.
FAKE_CTEST_FAILS=1 run
rc=$?
[ $rc -eq 1 ] || failed "a failed unit test fails ./test ($rc)"
grep -q 'Unit tests failed; its output:' "$tmp/err" && grep -q 'the progress is lost' "$tmp/err" ||
    failed "showing ctest's output" "$(cat "$tmp/err")"
grep -q 'Linking CXX' "$tmp/err" && failed "and not the build's" "$(cat "$tmp/err")"
grep -q '^Unit tests:     1 passed, 1 failed (3 s)$' "$tmp/out" ||
    failed "the counts tell the failure" "$(cat "$tmp/out")"
grep -q '^Browser tests:  5 passed' "$tmp/out" || failed "the browser tests still ran" "$(cat "$tmp/out")"
tail -1 "$tmp/out" | grep -q '^1 of 3 suites failed' || failed "the last line says so" "$(tail -1 "$tmp/out")"

FAKE_INSTALL_FAILS=1 run --no-web
rc=$?
[ $rc -eq 1 ] || failed "a failed install check fails ./test ($rc)"
grep -q 'FAIL the menu entry' "$tmp/err" || failed "showing which" "$(cat "$tmp/err")"
grep -q '^Install checks: 1 passed, 1 failed$' "$tmp/out" || failed "and counting it" "$(cat "$tmp/out")"

# A failing build stops there, with the compiler's words.
FAKE_BUILD_FAILS=1 run
rc=$?
[ $rc -eq 1 ] || failed "a failed build fails ($rc)"
grep -q 'error: expected unqualified-id' "$tmp/err" &&
    grep -q 'Building build/release failed; the whole log is in build/test.log' "$tmp/err" ||
    failed "showing the build's output and naming the log" "$(cat "$tmp/err")"
grep -q '^Unit tests' "$tmp/out" && failed "and runs no tests" "$(cat "$tmp/out")"

[ $fail -eq 0 ] && echo "test: all checks passed"
exit $fail
