#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs the game's main job on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
./build/app/powder scene scenes/field.json --frames 300 "$@"
