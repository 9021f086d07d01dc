#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs the game's main job: every bundled level played headless with
# its winning recording, one table of the attempts. Exits 0 when every level was won.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
status=0
first=1
# The levels in the queue's play order.
levels=$(grep -o 'levels/[A-Za-z0-9_-]*\.json' assets/settings/level_queue.json | sed 's#^levels/##; s#\.json$##')
for level in $levels; do
    result=0
    out=$(./build/app/powder run "assets/levels/$level.json" --recording "assets/recordings/${level}_win.json" "$@") ||
        result=$?
    if [ "$first" = 1 ]; then
        printf '%s\n' "$out"
        first=0
    else
        printf '%s\n' "$out" | tail -n +2
    fi
    [ "$result" -ne 0 ] && status=$result
done
# A player at a desktop gets the window too; scripts and CI (no display, or no terminal) do not.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -t 0 ]; then
    ./build/app/powder play
fi
exit "$status"
