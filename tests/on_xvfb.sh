#!/usr/bin/env bash
# Runs a program on a display of its own: a fresh Xvfb large enough for a 1440x2560 window,
# drawn by Mesa's software OpenGL. Its exit status is the program's.
#   on_xvfb.sh PROGRAM [ARGS...]
set -u
command -v xvfb-run >/dev/null || { echo "on_xvfb.sh: xvfb-run is missing (apt-get install xvfb xauth)"; exit 1; }
# The GL driver keeps its own allocations until the process ends: not ours to count as leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
exec env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1600x2700x24" "$@"
