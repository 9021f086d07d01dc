#!/usr/bin/env bash
# Runs each fuzz harness of the sanitizer build for SECONDS (default 60) and fails on any finding.
# Usage: scripts/fuzz.sh [SECONDS] [HARNESS...]; harnesses: data_file settings_store recording.
# The corpus grows in <build>/fuzz/corpus/<harness>, seeded from assets/ and fuzz/seeds/; findings are written
# to <build>/fuzz/findings/<harness>/. POWDER_FUZZ_BUILD names another build folder, POWDER_FUZZ_JOBS runs that
# many processes per harness.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${POWDER_FUZZ_BUILD:-build-sanitize}
jobs=${POWDER_FUZZ_JOBS:-1}
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for exe in "$build"/fuzz/fuzz_*; do
        [ -x "$exe" ] && harnesses+=("${exe##*/fuzz_}")
    done
fi
if [ ${#harnesses[@]} -eq 0 ]; then
    echo "fuzz.sh: no harnesses in $build/fuzz; build them with scripts/build.sh --sanitize (needs clang)" >&2
    exit 1
fi
failed=()
for harness in "${harnesses[@]}"; do
    exe=$build/fuzz/fuzz_$harness
    corpus=$build/fuzz/corpus/$harness
    findings=$build/fuzz/findings/$harness
    mkdir -p "$corpus" "$findings"
    seeds=()
    [ -d "fuzz/seeds/$harness" ] && seeds+=("fuzz/seeds/$harness")
    # The data-file loader reads every kind of file the game ships.
    [ "$harness" = data_file ] && seeds+=(assets/scenes assets/levels assets/powder assets/mechanisms assets/effects assets/settings)
    [ "$harness" = recording ] && seeds+=(assets/recordings)
    options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
             -artifact_prefix="$findings/")
    [ -f "fuzz/$harness.dict" ] && options+=(-dict="fuzz/$harness.dict")
    if [ "$jobs" -gt 1 ]; then
        options+=(-fork="$jobs")
    fi
    echo "== fuzz_$harness for ${seconds}s"
    # The first folder takes what the run finds; the seed folders are only read.
    status=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$exe" "${options[@]}" "$corpus" "${seeds[@]}" >"$findings/last-run.log" 2>&1 || status=$?
    grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|stat::average_exec_per_sec|SUMMARY)' \
        "$findings/last-run.log" || true
    # With several jobs the totals are in the last progress line ("#executions: cov: ... exec/s ...").
    [ "$jobs" -gt 1 ] && { grep -E '^#[0-9]+:' "$findings/last-run.log" | tail -n 1 || true; }
    if [ "$status" -ne 0 ] || grep -q '^SUMMARY\|Test unit written' "$findings/last-run.log"; then
        grep -E -A30 '^==[0-9]+==ERROR|runtime error|Test unit written' "$findings/last-run.log" | head -60 >&2 || true
        failed+=("$harness")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: findings in ${failed[*]}; see $build/fuzz/findings/" >&2
    exit 1
fi
echo "fuzz.sh: no findings"
