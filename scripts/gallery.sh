#!/usr/bin/env bash
# Renders every scene of the game at 360x640 into docs/gallery/<scene>.png, for docs/gallery.md.
# Builds build/release first (configuring it when it is not there yet). GEARTRAIN=path runs
# another build of the game instead, and skips the build.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

game="${GEARTRAIN:-}"
if [ -z "$game" ]; then
    if [ ! -f build/release/build.ninja ]; then
        cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build build/release --target geartrain >/dev/null
    game=build/release/bin/geartrain
fi

scenes=(main levels level:1 level:12 level:54 drag menu win loss score movesout minhearts
    nohints options reset story:40 story:150 story:240 offline focus carry daily streak
    dailyscore shared editor editorlevel checking firstloss firstjam skipwin hintglide lifted)

out=docs/gallery
mkdir -p "$out"
# Screenshots never write the player's progress; an empty folder keeps them off it all the same.
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for scene in "${scenes[@]}"; do
    file="$out/${scene//:/-}.png"
    GEARTRAIN_DATA_DIR="$data" "$game" --screenshot "$file" --scene "$scene" --size 360x640
    echo "$file"
done
# A landscape window, where the workshop goes on around the stage.
file="$out/wide-level-1.png"
GEARTRAIN_DATA_DIR="$data" "$game" --screenshot "$file" --scene level:1 --size 960x540
echo "$file"
