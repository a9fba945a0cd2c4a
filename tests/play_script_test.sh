#!/usr/bin/env bash
# ./play as a newcomer meets it, on a copy of the script in a tree of stand-ins: scripts/deps.sh,
# a cmake that acts out ninja's progress lines, and a game that prints what it was given. One
# line per step, the log only on failure, and --help without a build once there is a program.
#   play_script_test.sh PLAY
set -u
play=$1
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
cp "$play" "$tree/play"
calls=$tmp/calls
cat >"$tree/scripts/deps.sh" <<EOF
#!/usr/bin/env bash
echo deps >>"$calls"
[ -n "\${GEARTRAIN_DEPS_LOG:-}" ] && echo "apt-get: lots of output" >>"\$GEARTRAIN_DEPS_LOG"
exit \${FAKE_DEPS_RC:-0}
EOF
cat >"$tmp/bin/cmake" <<EOF
#!/usr/bin/env bash
echo "cmake \$*" >>"$calls"
if [ "\$1" = -S ]; then
    mkdir -p build/release && : >build/release/build.ninja
    echo "-- Configuring done"
    exit 0
fi
if [ -x build/release/bin/geartrain ]; then echo "ninja: no work to do."; exit 0; fi
echo "[1/3] Building CXX object one.o"
echo "[2/3] Building CXX object two.o"
if [ -n "\${FAKE_BUILD_FAILS:-}" ]; then
    echo "FAILED: two.o"
    echo "two.cpp:1:1: error: expected unqualified-id" >&2
    exit 1
fi
echo "[3/3] Linking CXX executable bin/geartrain"
mkdir -p build/release/bin
printf '#!/usr/bin/env bash\necho "game \$*"\n' >build/release/bin/geartrain
chmod +x build/release/bin/geartrain
EOF
chmod +x "$tree/play" "$tree/scripts/deps.sh" "$tmp/bin/cmake"
run() {
    : >"$calls"
    PATH="$tmp/bin:$PATH" "$tree/play" "$@" >"$tmp/out" 2>"$tmp/err"
}

# The first run: a line per step, and none of the tools' own output.
run --size 300x500
rc=$?
[ $rc -eq 0 ] || failed "the first run builds and starts the game ($rc)" "$(cat "$tmp/err")"
expected=$'Configuring the build in build/release\nBuilding the game\ngame --size 300x500'
[ "$(cat "$tmp/out")" = "$expected" ] || failed "one line per step" "$(cat "$tmp/out")"
[ -s "$tmp/err" ] && failed "and nothing on standard error" "$(cat "$tmp/err")"
grep -q 'Linking CXX executable' "$tree/build/play.log" && grep -q 'apt-get' "$tree/build/play.log" ||
    failed "the steps' output is kept in build/play.log" "$(cat "$tree/build/play.log")"

# Built already: not configured again, nothing said before the game.
run
[ "$(cat "$tmp/out")" = "game " ] || failed "a second run says nothing of the build" "$(cat "$tmp/out")"
grep -q -- 'cmake -S' "$calls" && failed "and does not configure again" "$(cat "$calls")"

# --help asks the program there is, without installing or building anything.
for help in --help -h; do
    run --set monitoredUrl= "$help"
    [ "$(cat "$tmp/out")" = "game --set monitoredUrl= $help" ] ||
        failed "$help goes to the game" "$(cat "$tmp/out")"
    [ -s "$calls" ] && failed "$help neither installs nor builds" "$(cat "$calls")"
done

# A failing build: the whole log on standard error, and where it is kept.
rm -rf "$tree/build/release/bin"
FAKE_BUILD_FAILS=1 run --help
rc=$?
[ $rc -eq 1 ] || failed "a failed build fails ($rc)"
grep -q 'error: expected unqualified-id' "$tmp/err" && grep -q '^\[1/3\]' "$tmp/err" ||
    failed "showing the log" "$(cat "$tmp/err")"
grep -q 'Building failed; the whole log is in build/play.log' "$tmp/err" ||
    failed "and naming its file" "$(cat "$tmp/err")"
grep -q '^game' "$tmp/out" && failed "and the game does not start" "$(cat "$tmp/out")"

FAKE_DEPS_RC=100 run
rc=$?
[ $rc -eq 1 ] || failed "a failed install fails ($rc)"
grep -q 'Installing the packages failed' "$tmp/err" && grep -q 'apt-get: lots of output' "$tmp/err" ||
    failed "showing apt-get's log" "$(cat "$tmp/err")"
grep -q -- '--build' "$calls" && failed "and builds nothing" "$(cat "$calls")"

[ $fail -eq 0 ] && echo "play: all checks passed"
exit $fail
