#!/usr/bin/env bash
# Fails when a source file includes a header from a module or layer above its own (or beside it), so the layering
# stays one-way. Keep in step with engine/CMakeLists.txt and the layer order in CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A below
below[engine/core]=""
below[engine/math]="engine/core"
below[engine/routines]="engine/core"
below[engine/input]="engine/core engine/math"
below[engine/scene]="engine/core engine/math engine/routines"
scene="${below[engine/scene]} engine/scene"
below[engine/animation]="$scene"
below[engine/physics]="$scene"
below[engine/render]="$scene"
below[engine/ui]="$scene engine/render"
below[engine/assets]="$scene"
below[engine/runtime]="$scene engine/animation engine/physics engine/render engine/ui engine/input engine/assets"
engine="${below[engine/runtime]} engine/runtime"
below[utilities]="$engine"
below[routines]="$engine utilities"
below[utilities/pool]="$engine utilities routines"
below[effects]="${below[utilities/pool]} utilities/pool"
below[powder]="${below[effects]} effects"
below[mechanisms]="${below[powder]} powder"
below[game]="${below[mechanisms]} mechanisms"
below[app]="${below[game]} game"

# The module a path belongs to: engine/<module>, utilities/pool, or the top folder.
module_of() {
    case "$1" in
    engine/*/*) echo "${1%%/*}/$(cut -d/ -f2 <<<"$1")" ;;
    utilities/pool/*) echo utilities/pool ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
    esac
}

status=0
while IFS= read -r file; do
    from=$(module_of "$file")
    [ -n "$from" ] || continue
    if [ -z "${below[$from]+set}" ]; then
        echo "$file: module '$from' has no place in the layer order (scripts/check-includes.sh)"
        status=1
        continue
    fi
    while IFS=: read -r line included; do
        to=$(module_of "$included")
        [ -n "$to" ] && [ "$to" != "$from" ] || continue
        [ -n "${below[$to]+set}" ] || continue # not one of ours (a system or library header)
        if ! grep -qw -- "$to" <<<"${below[$from]}"; then
            echo "$file:$line: includes \"$included\" from $to, which is not below $from"
            status=1
        fi
    done < <(grep -n '^#include "' "$file" | sed -E 's/^([0-9]+):#include "([^"]+)".*/\1:\2/')
done < <(git ls-files 'engine/*' 'utilities/*' 'routines/*' 'effects/*' 'powder/*' 'mechanisms/*' 'game/*' 'app/*' |
    grep -E '\.(h|cpp)$')
[ $status -eq 0 ] && echo "includes: every module includes only from below it"
exit $status
