#!/usr/bin/env bash
# Fails on an include that points up the layers. Each layer may include only itself and the
# layers below it:
#   core <- content <- art, services <- game <- platform
# art and services stand side by side and do not include each other; inside platform/, common/
# includes no other platform folder, and only the session reaches into the game's root: every
# other platform file goes through it. tools/, tests/ and bench/ may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
    case "$1" in
        core) echo 0 ;;
        content) echo 1 ;;
        art | services) echo 2 ;;
        game) echo 3 ;;
        platform) echo 4 ;;
        *) echo "" ;;
    esac
}

bad=0
while IFS=: read -r file line text; do
    from=${file%%/*}
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$text")
    to=${target%%/*}
    rf=$(rank "$from")
    rt=$(rank "$to")
    [ -z "$rf" ] && continue      # tools, tests, bench
    [ -z "$rt" ] && continue      # a generated header or one of the folder's own
    ok=1
    if [ "$rt" -gt "$rf" ]; then ok=0; fi
    if [ "$rt" -eq "$rf" ] && [ "$from" != "$to" ]; then ok=0; fi
    if [ "$from" = platform ] && [ "$to" = platform ]; then
        sub_from=$(cut -d/ -f2 <<<"$file")
        sub_to=$(cut -d/ -f2 <<<"$target")
        if [ "$sub_from" = common ] && [ "$sub_to" != common ]; then ok=0; fi
    fi
    if [ "$from" = platform ] && [ "$target" = game/game_root.h ] &&
       [ "$file" != platform/common/session.cpp ]; then
        ok=0
    fi
    if [ "$ok" -eq 0 ]; then
        echo "$file:$line: $from/ must not include $target"
        bad=1
    fi
done < <(grep -rnE '^\s*#\s*include "' core content art services game platform --include='*.h' --include='*.cpp' || true)

if [ "$bad" -ne 0 ]; then
    echo "layers: an include points up the layers (core <- content <- art, services <- game <- platform)" >&2
    exit 1
fi
echo "layers: every include points down"
