#!/usr/bin/env bash
# Prints how many compilers to run at once: every core, as long as each has about 1.5 GB of the
# memory free now (the sanitised build's largest units want that much). GEARTRAIN_JOBS=N wins,
# for a machine shared with other builds.
set -euo pipefail
if [ -n "${GEARTRAIN_JOBS:-}" ]; then
    echo "$GEARTRAIN_JOBS"
    exit 0
fi
cores=$(nproc 2>/dev/null || echo 2)
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
jobs=$cores
if [ -n "$available_kb" ]; then
    by_memory=$((available_kb / (1536 * 1024)))
    [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
