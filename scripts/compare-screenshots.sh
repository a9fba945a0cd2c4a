#!/usr/bin/env bash
# Renders every gallery scene with two builds of the game, at 360x640, 1080x1920 and 1440x2560,
# and compares each pair pixel by pixel: to show that a change to the renderer or a compositor
# leaves the pictures as they were, or by how much it does not.
#   scripts/compare-screenshots.sh OLD_GEARTRAIN NEW_GEARTRAIN [TOLERANCE]
# TOLERANCE (0 by default) is the largest difference of one channel that still passes. Needs
# build/release/bin/geartrain-pngdiff. The exit status is 1 when any pair differs by more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
old=$1
new=$2
tolerance=${3:-0}
diff="$root/build/release/bin/geartrain-pngdiff"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
scenes=(main levels level:1 level:3 level:12 level:54 drag menu win loss score movesout minhearts
    nohints options reset story:40 story:150 story:240 offline)
fail=0
for size in 360x640 1080x1920 1440x2560; do
    for scene in "${scenes[@]}"; do
        GEARTRAIN_DATA_DIR="$tmp/data" "$old" --screenshot "$tmp/old.png" --scene "$scene" --size "$size"
        GEARTRAIN_DATA_DIR="$tmp/data" "$new" --screenshot "$tmp/new.png" --scene "$scene" --size "$size"
        printf '%-10s %-10s ' "$size" "$scene"
        "$diff" "$tmp/old.png" "$tmp/new.png" --tolerance "$tolerance" || fail=1
    done
done
exit $fail
