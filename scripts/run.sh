#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs the game's main job on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
./build/app/powder scene scenes/field.json --frames 300 "$@"
# A player at a desktop gets the window too; scripts and CI (no display, or no terminal) do not.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -t 0 ]; then
    ./build/app/powder play
fi
