#!/usr/bin/env bash
# Builds the web build into build-web/ (the page, its script, the module and the preloaded data) and serves it
# on localhost: `scripts/web.sh [--no-serve] [--port N]`. The first run builds Bullet and SDL2 for the browser
# from Debian's sources (scripts/install-web-deps.sh), once.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=yes
port=8030
while [ $# -gt 0 ]; do
    case "$1" in
    --no-serve) serve=no ;;
    --port)
        port=${2:?--port needs a number}
        shift
        ;;
    *)
        echo "usage: scripts/web.sh [--no-serve] [--port N]" >&2
        exit 2
        ;;
    esac
    shift
done

deps=$(scripts/install-web-deps.sh | tail -n 1)
export NODE_PATH=/usr/share/nodejs
flags=(-DCMAKE_BUILD_TYPE=Release -DPOWDER_BUILD_TESTS=OFF -DPOWDER_BUILD_BENCH=OFF -DPOWDER_WEB_DEPS="$deps")
[ -n "${CI:-}" ] && flags+=(-DPOWDER_WERROR=ON)
emcmake cmake -S . -B build-web -G Ninja "${flags[@]}" >/dev/null
cmake --build build-web --parallel "${POWDER_JOBS:-$(nproc)}"
if [ "$serve" = yes ]; then
    exec node web/serve.mjs build-web --port "$port"
fi
