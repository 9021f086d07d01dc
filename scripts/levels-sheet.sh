#!/usr/bin/env bash
# Writes docs/levels.png: for every bundled level in queue order, as `powder render` draws it replaying the
# level's winning recording, its first frame, the frame it is won in and the launch half a second later; two
# levels to a row. Needs a build (scripts/build.sh); takes about a minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
powder=${POWDER:-$root/build/app/powder}
out=${1:-$root/docs/levels.png}
[ -x "$powder" ] || { echo "levels-sheet: no program at $powder (run scripts/build.sh first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=()
for level in $(grep -o 'levels/[a-z_]*\.json' "$root/assets/settings/level_queue.json"); do
    name=$(basename "$level" .json)
    recording="$root/assets/recordings/${name}_win.json"
    # The frame of the win, from the attempt line: level, outcome, time, frame, ...
    won=$("$powder" run "$root/assets/$level" --recording "$recording" | awk '{for (i = 2; i <= NF; i++) if ($i == "Win") {print $(i + 3); exit}}')
    [ -n "$won" ] || { echo "levels-sheet: $level is not won by $recording" >&2; exit 1; }
    for frame in 2 "$won" $((won + 30)); do
        "$powder" render "$root/assets/$level" --replay "$recording" --frames "$frame:$frame" \
            --out "$work/$name-$frame" >/dev/null
        pictures+=("$work/$name-$frame/frame_$(printf '%06d' "$frame").png")
    done
done
python3 "$root/scripts/contact-sheet.py" "$out" 6 4 "${pictures[@]}"
echo "levels-sheet: wrote $out"
