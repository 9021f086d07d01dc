#!/usr/bin/env bash
# Configures and builds one variant: `build` (optimised, with debug info) or, with --sanitize, `build-sanitize`.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-sanitize
    flags=(-DCMAKE_BUILD_TYPE=Debug -DPOWDER_SANITIZE=ON -DPOWDER_BUILD_BENCH=OFF)
    # Clang, so the same libraries carry libFuzzer's coverage and the fuzz harnesses are built with the tests.
    if command -v clang++ >/dev/null; then
        export CXX=clang++
        if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$dir/CMakeCache.txt"; then
            rm -rf "$dir"
        fi
    fi
fi
[ -n "${CI:-}" ] && flags+=(-DPOWDER_WERROR=ON)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "${generator[@]}" "${flags[@]}" >/dev/null
else
    cmake -S . -B "$dir" "${flags[@]}" >/dev/null
fi
cmake --build "$dir" --parallel "${POWDER_JOBS:-$(nproc)}"
