#!/usr/bin/env bash
# The geartrain program as a user runs it, each run with its progress in a fresh directory and
# without a display: the full autoplay, its refusals, screenshots, and a windowed run on SDL's
# dummy video driver ended by SIGTERM; with Xvfb and openbox, the first window in its frame.
#   sdl_program_test.sh GEARTRAIN autoplay|screenshot|window|framed
set -u
geartrain=$1
mode=$2
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failed() {
    printf 'FAIL %s\n' "$1"
    [ -n "${2:-}" ] && printf '%s\n' "$2"
    fail=1
}

# No display of any kind: what a CI machine or a server has.
nodisplay() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER GEARTRAIN_DATA_DIR="$tmp/data" "$@"
}

all_won='"stats": [2'$(printf ',5%.0s' $(seq 54))']'

case $mode in
autoplay)
    nodisplay "$geartrain" --autoplay --levels 1-54 --headless --fast >"$tmp/out" 2>"$tmp/err"
    rc=$?
    [ $rc -eq 0 ] || failed "full autoplay exited $rc" "$(cat "$tmp/err")"
    expected=$(seq 54 | sed 's/.*/level & won/')
    got=$(sed 's/ in .*//' "$tmp/out")
    [ "$got" = "$expected" ] || failed "one line per level won, in order" "$(head -5 "$tmp/out")"
    grep -qv ', 3 hearts$' "$tmp/out" && failed "every level with three hearts" "$(cat "$tmp/out")"
    grep -qF "$all_won" "$tmp/data/zynhutei88.json" ||
        failed "the store holds every level won" "$(cat "$tmp/data/zynhutei88.json")"

    # Played again on that progress: the first level's story comes again and is read again.
    nodisplay "$geartrain" --autoplay --levels 1-2 --headless --fast >"$tmp/out" 2>"$tmp/err" ||
        failed "a replay on a finished game" "$(cat "$tmp/err")"

    rm -rf "$tmp/data"
    nodisplay "$geartrain" --autoplay --levels 20-21 --headless --fast >"$tmp/out" 2>"$tmp/err"
    rc=$?
    [ $rc -ne 0 ] || failed "a locked level is refused"
    grep -q '^geartrain: autoplay: level 20 is locked' "$tmp/err" ||
        failed "the refusal says why" "$(cat "$tmp/err")"

    nodisplay "$geartrain" --autoplay --levels 9-3 >"$tmp/out" 2>"$tmp/err"
    [ $? -eq 2 ] || failed "a bad range is a usage error"
    grep -q -- '--levels 9-3' "$tmp/err" || failed "the usage error names it" "$(cat "$tmp/err")"
    ;;
screenshot)
    # 300x300: the portrait stage letterboxed into a square picture.
    nodisplay "$geartrain" --screenshot "$tmp/score.png" --scene score --size 300x300 2>"$tmp/err" ||
        failed "a screenshot without a display" "$(cat "$tmp/err")"
    header=$(od -An -tx1 -N24 "$tmp/score.png" 2>/dev/null | tr -d ' \n')
    [ "${header:0:16}" = "89504e470d0a1a0a" ] || failed "a PNG file" "$header"
    [ "${header:32:16}" = "0000012c0000012c" ] || failed "of 300 x 300 pixels" "$header"
    [ -e "$tmp/data" ] && failed "a screenshot leaves the progress alone"

    nodisplay "$geartrain" --screenshot "$tmp/nowhere/a.png" 2>"$tmp/err"
    rc=$?
    [ $rc -eq 1 ] || failed "an unwritable file fails ($rc)"
    grep -q "^geartrain: cannot write $tmp/nowhere/a.png" "$tmp/err" ||
        failed "and says so" "$(cat "$tmp/err")"

    # A level the command line names that the game refuses: one sentence, status 2, no game.
    nodisplay "$geartrain" --play CCTHVNF 2>"$tmp/err"
    rc=$?
    [ $rc -eq 2 ] || failed "a mistyped code is a bad command line ($rc)"
    [ "$(cat "$tmp/err")" = "geartrain: --play 'CCTHVNF': That code does not check out; a letter or digit in it is wrong." ] ||
        failed "with the sentence that says why" "$(cat "$tmp/err")"
    printf '55 DR01_mc YL01_mc UD01_mc . . . . UD02_mc 5 true\n' >"$tmp/wrong.level"
    nodisplay "$geartrain" --level "$tmp/wrong.level" 2>"$tmp/err"
    rc=$?
    [ $rc -eq 2 ] || failed "a level file with a wrong par is refused ($rc)"
    grep -qxF "geartrain: '$tmp/wrong.level':1: par 5, but the fewest drops that win are 1, so par must be 2" "$tmp/err" ||
        failed "with its file and line" "$(cat "$tmp/err")"
    [ -e "$tmp/data" ] && failed "a refused level leaves the progress alone"

    # A dependency missing at run time: the game's font. One line says which package brings it.
    printf '<?xml version="1.0"?>\n<fontconfig><dir>%s/nofonts</dir><cachedir>%s/fccache</cachedir></fontconfig>\n' \
        "$tmp" "$tmp" >"$tmp/fonts.conf"
    FONTCONFIG_FILE="$tmp/fonts.conf" nodisplay "$geartrain" --screenshot "$tmp/nofont.png" 2>"$tmp/err"
    rc=$?
    [ $rc -eq 1 ] || failed "a missing font fails ($rc)"
    [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q 'fonts-comfortaa' "$tmp/err" ||
        failed "with one line naming the package" "$(cat "$tmp/err")"
    [ -e "$tmp/nofont.png" ] && failed "and no picture"
    ;;
window)
    # The settings and the window's memory of these runs, away from the user's own.
    export GEARTRAIN_CONFIG_DIR="$tmp/config"
    mkdir -p "$GEARTRAIN_CONFIG_DIR"
    state="$GEARTRAIN_CONFIG_DIR/window.conf"
    printf 'x = 10\ny = twenty\n' >"$state"

    # The real main loop on SDL's display-less driver, ended the way a session manager ends it.
    env GEARTRAIN_DATA_DIR="$tmp/data" SDL_VIDEODRIVER=dummy "$geartrain" --set monitoredUrl=http://127.0.0.1:9/ 2>"$tmp/err" &
    pid=$!
    sleep 2
    kill -TERM $pid
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || failed "SIGTERM ends the game cleanly ($rc)" "$(cat "$tmp/err")"
    [ -s "$tmp/data/zynhutei88.json" ] || failed "and the progress is written on the way out"
    # Port 9 refuses at once: the overlay comes up, and the player is told how to play offline.
    [ "$(grep -c 'to play offline.*--set monitoredUrl=$' "$tmp/err")" -eq 1 ] ||
        failed "the way to play offline is told once" "$(cat "$tmp/err")"
    [ "$(grep -c "window state file $state ignored (line 2: y is a whole number" "$tmp/err")" -eq 1 ] ||
        failed "a bad window state file is told once" "$(cat "$tmp/err")"
    # The dummy display is 1024x768: the largest window of the stage's shape, centred on it.
    [ "$(grep -v '^#' "$state" | tr '\n' ' ')" = "x = 296 y = 0 width = 432 height = 768 fullscreen = false " ] ||
        failed "the window fitted to the display is remembered" "$(cat "$state")"
    printf 'x = 10\ny = 20\nwidth = 300\nheight = 533\nfullscreen = false\n' >"$state"

    # By default: not monitored, and a quiet start: nothing of the network or the services.
    env GEARTRAIN_DATA_DIR="$tmp/data" SDL_VIDEODRIVER=dummy "$geartrain" 2>"$tmp/err" &
    pid=$!
    sleep 1
    kill -TERM $pid
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || failed "a game not monitored runs and ends ($rc)" "$(cat "$tmp/err")"
    grep -E 'url monitor|offline' "$tmp/err" && failed "and says nothing of the network" "$(cat "$tmp/err")"
    grep -F '[Geartrain]' "$tmp/err" && failed "and nothing of the services" "$(cat "$tmp/err")"
    [ "$(grep -v '^#' "$state" | tr '\n' ' ')" = "x = 10 y = 20 width = 300 height = 533 fullscreen = false " ] ||
        failed "the window opens where it was left" "$(cat "$state")"
    rm "$state"

    # --verbose: the service glue's lines, as a developer wants them.
    env GEARTRAIN_DATA_DIR="$tmp/data" SDL_VIDEODRIVER=dummy "$geartrain" --verbose 2>"$tmp/err" &
    pid=$!
    sleep 1
    kill -TERM $pid
    wait $pid
    grep -qF '[Geartrain] Setting up analytics.' "$tmp/err" ||
        failed "--verbose tells of the services" "$(cat "$tmp/err")"
    rm -f "$state"

    env GEARTRAIN_DATA_DIR="$tmp/data" SDL_VIDEODRIVER=dummy \
        "$geartrain" --autoplay --levels 1-3 --fast >"$tmp/out" 2>"$tmp/err" ||
        failed "autoplay in a window" "$(cat "$tmp/err")"
    [ "$(wc -l <"$tmp/out")" -eq 3 ] || failed "three levels won in the window" "$(cat "$tmp/out")"
    [ -e "$state" ] && failed "a game playing itself leaves the player's window alone"

    # No display, and a video driver that does not exist: one clear message each, no window
    # left running unseen. (timeout: a game that opened an invisible window would never end.)
    for driver in "" nosuchdriver; do
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ${driver:+SDL_VIDEODRIVER=$driver} \
            GEARTRAIN_DATA_DIR="$tmp/data" timeout 20 "$geartrain" 2>"$tmp/err"
        rc=$?
        [ $rc -eq 1 ] || failed "no window to be had fails (driver '$driver': $rc)"
        [ "$(grep -c '^geartrain: no display to open' "$tmp/err")" -eq 1 ] ||
            failed "with one clear message (driver '$driver')" "$(cat "$tmp/err")"
    done
    ;;
framed)
    # A real X server and window manager: the first window and its frame (title bar, edges)
    # fit the display. xwininfo, not xdotool: xdotool getwindowgeometry adds the frame's offset
    # twice and shows such a window 20 pixels too low.
    for tool in Xvfb openbox xwininfo xprop; do
        command -v $tool >/dev/null || { echo "SKIP: no $tool"; exit 77; }
    done
    exec 3>"$tmp/displayfd"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$tmp/displayfd" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -1 "$tmp/displayfd")"
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    env GEARTRAIN_DATA_DIR="$tmp/data" GEARTRAIN_CONFIG_DIR="$tmp/config" SDL_AUDIODRIVER=dummy \
        "$geartrain" --renderer cpu 2>"$tmp/err" &
    pid=$!
    where=""
    for _ in $(seq 100); do
        sleep 0.2
        extents=$(xprop -name Geartrain _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
        [ -n "$extents" ] || continue
        now=$(xwininfo -name Geartrain 2>/dev/null |
            awk '/Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print y, w, h}')
        # Settled: the same place twice in a row, a second after the frame came.
        [ "$now" = "$where" ] && break
        where=$now
    done
    kill -TERM $pid
    wait $pid
    kill $wm $xvfb 2>/dev/null
    IFS=, read -r left right top bottom <<<"$extents"
    read -r y w h <<<"$where"
    [ -n "${top:-}" ] && [ -n "${h:-}" ] || failed "the window and its frame were seen" "$(cat "$tmp/err")"
    if [ -n "${top:-}" ] && [ -n "${h:-}" ]; then
        [ $((y - top)) -ge 0 ] && [ $((y + h + bottom)) -le 1080 ] ||
            failed "the frame fits the display: ${w}x${h} at y $y, frame $extents"
        [ $((h + top + bottom)) -eq 1080 ] ||
            failed "as tall as the display allows: ${w}x${h}, frame $extents"
    fi
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac

[ $fail -eq 0 ] && echo "geartrain $mode: all checks passed"
exit $fail
