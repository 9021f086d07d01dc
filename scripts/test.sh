#!/usr/bin/env bash
# Sets up a fresh Debian machine, then builds and runs every test: the normal build, then the one under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"
scripts/build.sh --sanitize
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs"
