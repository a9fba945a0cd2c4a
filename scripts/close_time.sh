#!/usr/bin/env bash
# How long the game takes to end once its window is closed, under Xvfb: the window manager's
# close message (WM_DELETE_WINDOW) is sent a moment after the window shows, and the time until
# the process has exited is measured, with the progress checked on disk. Run on demand:
#   scripts/close_time.sh [GEARTRAIN] [RUNS]
# Three series: a first run (no progress yet, so it is written as the game ends), a returning
# player who changed nothing, and a first run whose name lookups hang for ten seconds (as behind
# a DNS server that never answers), the connectivity probe then being in the middle of one when
# the window closes. Needs xvfb, xdotool and libx11-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/release/bin/geartrain}")
runs=${2:-10}
./scripts/deps.sh xvfb xdotool libx11-dev

helpers=build/close_time
mkdir -p "$helpers"
# Sends the close message a window manager sends when the window's close button is pressed.
cat >"$helpers/xclose.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
EOF
# A name lookup that takes ten seconds and finds nothing.
cat >"$helpers/slow_lookup.c" <<'EOF'
#include <netdb.h>
#include <unistd.h>
int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                struct addrinfo** res) {
    (void)node; (void)service; (void)hints; (void)res;
    sleep(10);
    return EAI_AGAIN;
}
EOF
cc -O2 -o "$helpers/xclose" "$helpers/xclose.c" -lX11
cc -O2 -shared -fPIC -o "$helpers/slow_lookup.so" "$helpers/slow_lookup.c"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display

# One run: prints the milliseconds from the close message to the end of the process.
#   close_once PRELOAD DATA
close_once() {
    local preload=$1 data=$2
    mkdir -p "$data"
    GEARTRAIN_DATA_DIR=$data GEARTRAIN_CONFIG_DIR=$data LD_PRELOAD=$preload "$game" \
        2>"$data/err" &
    local pid=$! wid
    wid=$(timeout 20 xdotool search --sync --name '^Geartrain$' | head -1)
    sleep 1.5
    local t0 t1
    t0=$(date +%s%N)
    "$helpers/xclose" "$wid"
    wait "$pid" || echo "exit status $?" >&2
    t1=$(date +%s%N)
    [ -s "$data/zynhutei88.json" ] || echo "the progress was not written" >&2
    echo $(((t1 - t0) / 1000000))
}

report() {
    sort -n | awk -v what="$1" '{ v[NR] = $1 } END {
        printf "%-34s min %5d ms  median %5d ms  max %5d ms  (%d runs)\n",
               what, v[1], v[int((NR + 1) / 2)], v[NR], NR }'
}

for ((i = 0; i < runs; i++)); do close_once "" "$work/first-$i"; done | report "a first run:"
close_once "" "$work/returning" >/dev/null
for ((i = 0; i < runs; i++)); do close_once "" "$work/returning"; done |
    report "a returning player:"
for ((i = 0; i < runs; i++)); do close_once "$PWD/$helpers/slow_lookup.so" "$work/hung-$i"; done |
    report "a name lookup hanging for 10 s:"
