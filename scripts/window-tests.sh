#!/usr/bin/env bash
# Runs the window tests on a virtual display of their own: starts Xvfb, runs the tests there, stops it.
# Usage: scripts/window-tests.sh APP_TESTS_BINARY
set -euo pipefail
binary="$1"
display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
# A runtime folder of their own, as a desktop session has, so the libraries do not complain of none.
runtime=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.05
done
export DISPLAY="$display"
# Mesa's software rasteriser: the same pixels on every machine.
export LIBGL_ALWAYS_SOFTWARE=1
# No sound card on a test machine: SDL's silent driver, unless a test asks for another (its disk driver).
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
"$binary" --gtest_filter='GameWindow*:PlayCommand*:EditorWindow*:EditCommand*'
