#!/usr/bin/env bash
# How much of one core the game takes in a real window: it opens a scene under a fresh Xvfb,
# waits for it to settle, then reads the process's CPU time (all its threads, from
# /proc/PID/stat) over a stretch of wall time.
#   scripts/cpu-usage.sh [--scene level:3] [--size 640x1136] [--renderer cpu] [--seconds 10]
#   scripts/cpu-usage.sh --still [--size ...]   the still screens: options, levels and score
# Prints one line a scene: scene, size, renderer and the share of one core. A still screen
# sleeps on its events, so give it --seconds 30 or more: the clock counts in hundredths of a
# second. Needs Xvfb (installed with
# scripts/deps.sh xvfb xauth libgl1-mesa-dri) and build/release (GEARTRAIN=path for another).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
inside=0
if [ "${1:-}" = --inside ]; then
    inside=1
    shift
fi
scenes=level:3
size=640x1136
renderer=cpu
seconds=10
while [ $# -gt 0 ]; do
    case $1 in
    --scene) scenes=$2; shift 2 ;;
    --still) scenes="options levels score"; shift ;;
    --size) size=$2; shift 2 ;;
    --renderer) renderer=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) echo "usage: $0 [--scene S | --still] [--size WxH] [--renderer cpu|gpu|auto] [--seconds N]" >&2; exit 2 ;;
    esac
done
game="${GEARTRAIN:-$root/build/release/bin/geartrain}"
[ -x "$game" ] || { echo "cpu-usage: no $game; build build/release first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "cpu-usage: xvfb-run is missing: scripts/deps.sh xvfb xauth libgl1-mesa-dri" >&2; exit 1; }
width=${size%x*}
height=${size#*x}

measure() {
    "$game" --open "$1" --size "$size" --renderer "$renderer" &
    local pid=$!
    sleep 3  # the window up, its pictures drawn, the scene at rest or turning
    local ticks=$(getconf CLK_TCK)
    local t0 n0 t1 n1
    t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    n0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    n1=$(date +%s.%N)
    kill -TERM "$pid"
    wait "$pid" || true
    awk -v a="$t0" -v b="$t1" -v s="$n0" -v e="$n1" -v hz="$ticks" \
        'BEGIN { printf "%.2f", 100 * (b - a) / hz / (e - s) }'
}
if [ $inside -eq 1 ]; then
    measure "$scenes"
    exit 0
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for scene in $scenes; do
    share=$(env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 GEARTRAIN_DATA_DIR="$data" GEARTRAIN="$game" \
        xvfb-run -a -s "-screen 0 $((width + 100))x$((height + 100))x24" \
        bash "$0" --inside --scene "$scene" --size "$size" --renderer "$renderer" --seconds "$seconds")
    echo "$scene $size $renderer: ${share}% of one core over ${seconds} s"
done
