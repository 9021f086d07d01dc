#!/usr/bin/env bash
# Fails when a file includes a header from a layer its own layer does not build on, so the layering stays one-way.
# The layers and what each builds on are read from the powder_layer() call in each layer folder's CMakeLists.txt
# (cmake/PowderLayer.cmake), the one place they are written; no configured build is needed.
#
# A file of a layer folder may include from its layer and from every layer that layer builds on, directly or
# through others. A file of tests/<layer folder> may include the same, what the layer's TEST_DEPENDS name (and
# what those build on), the test files of those layers, and tests/support, which itself includes no layer.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
fail() {
    echo "$1"
    status=1
}

# Tracked files and new ones not yet added, so a file is checked before it is committed.
files=$(git ls-files --cached --others --exclude-standard)

# What each layer's call names: DEPENDS and TEST_DEPENDS, up to the next keyword.
declare -A depends test_depends
while IFS= read -r cmakelists; do
    folder=$(dirname "$cmakelists")
    # Comments out, lines joined: the call may span lines.
    text=$(sed 's/#.*//' "$cmakelists" | tr '\n' ' ')
    [[ $text =~ (^|[^A-Za-z0-9_])powder_layer[[:space:]]*\(([^\)]*)\) ]] || continue
    read -ra words <<<"${BASH_REMATCH[2]}"
    rest=${text#*powder_layer*(*)}
    if [[ $rest =~ (^|[^A-Za-z0-9_])powder_layer[[:space:]]*\( ]]; then
        fail "$cmakelists: more than one powder_layer() call"
    fi
    section=""
    deps=""
    tests=""
    for word in "${words[@]}"; do
        if [[ $word =~ ^[A-Z_]+$ ]]; then
            section=$word
        elif [ "$section" = DEPENDS ]; then
            deps+=" $word"
        elif [ "$section" = TEST_DEPENDS ]; then
            tests+=" $word"
        fi
    done
    depends[$folder]=$deps
    test_depends[$folder]=$tests
done < <(grep -E '(^|/)CMakeLists\.txt$' <<<"$files" | grep -v '^tests/')

for layer in "${!depends[@]}"; do
    for dep in ${depends[$layer]} ${test_depends[$layer]}; do
        [ -n "${depends[$dep]+set}" ] || fail "$layer/CMakeLists.txt: '$dep' is not a layer folder"
    done
done
[ $status -eq 0 ] || exit $status

# Every layer below a layer, directly or through others; a layer found below itself is a cycle.
declare -A below state
close() {
    local layer=$1 dep
    case "${state[$layer]:-}" in
    "done") return ;;
    open)
        fail "$layer/CMakeLists.txt: the layers build on each other in a circle through $layer"
        below[$layer]=""
        return
        ;;
    esac
    state[$layer]=open
    local all=" "
    for dep in ${depends[$layer]}; do
        close "$dep"
        all+="$dep ${below[$dep]} "
    done
    below[$layer]=$all
    state[$layer]="done"
}
for layer in "${!depends[@]}"; do
    close "$layer"
done
[ $status -eq 0 ] || exit $status

# The layer a path lies in: the deepest layer folder holding it.
layer_of() {
    local dir=${1%/*}
    [ "$dir" != "$1" ] || {
        owner=""
        return
    }
    while [ -n "$dir" ]; do
        if [ -n "${depends[$dir]+set}" ]; then
            owner=$dir
            return
        fi
        [ "${dir%/*}" != "$dir" ] || break
        dir=${dir%/*}
    done
    owner=""
}

# What a file may include from: for a source file its layer and those below; for a test file, those and the
# ones its layer's TEST_DEPENDS bring; test support alone for the support itself.
allowed_for() {
    local file=$1 dep
    case "$file" in
    tests/support/*)
        kind="support"
        owner=""
        allowed=""
        return
        ;;
    tests/*)
        kind="test"
        layer_of "${file#tests/}"
        allowed=" $owner ${below[$owner]} "
        for dep in ${test_depends[$owner]}; do
            allowed+="$dep ${below[$dep]} "
        done
        ;;
    *)
        kind="source"
        layer_of "$file"
        allowed=" $owner ${below[$owner]} "
        ;;
    esac
}

# The files to check. A library takes its folder's own files, and a test program its test folder's, so a file in
# a subfolder that is no layer is never built. Files outside the layers and tests/ (bench/, fuzz/) are programs
# on top and may include anything.
checked=()
while IFS= read -r file; do
    case "$file" in
    tests/support/*) checked+=("$file") ;;
    tests/*)
        layer_of "${file#tests/}"
        if [ -z "$owner" ] || [ "${file%/*}" != "tests/$owner" ]; then
            fail "$file: ${file%/*} is not the test folder of a layer (tests/<layer folder>)"
        else
            checked+=("$file")
        fi
        ;;
    *)
        layer_of "$file"
        if [ -n "$owner" ] && [ "${file%/*}" != "$owner" ]; then
            fail "$file: ${file%/*} has no CMakeLists.txt of its own, so no layer builds it"
        elif [ -n "$owner" ]; then
            checked+=("$file")
        fi
        ;;
    esac
done < <(grep -E '\.(h|cpp)$' <<<"$files")

# Each checked file's quoted includes, as file:line:path.
current=""
while IFS=: read -r file line included; do
    if [ "$file" != "$current" ]; then
        current=$file
        allowed_for "$file"
        from=${owner:-support}
    fi
    [[ $included == */* ]] || continue # beside the file
    case "$included" in
    tests/*)
        if [ "$kind" = source ]; then
            fail "$file:$line: includes \"$included\": code never includes tests"
            continue
        fi
        [[ $included != tests/support/* ]] || continue
        layer_of "${included#tests/}"
        if [ "$kind" = support ]; then
            fail "$file:$line: includes \"$included\": the test support builds on no layer's tests"
        elif [ -z "$owner" ] || [[ $allowed != *" $owner "* ]]; then
            fail "$file:$line: includes \"$included\", a test file of ${owner:-no layer}, which $from's tests do not build on"
        fi
        ;;
    *)
        layer_of "$included"
        if [ -z "$owner" ]; then
            # Not in a layer: a program's file is an error, anything else is not ours (a library's header).
            [ ! -e "$included" ] || fail "$file:$line: includes \"$included\", which lies in no layer"
            continue
        fi
        if [[ $allowed != *" $owner "* ]]; then
            if [ "$kind" = support ]; then
                fail "$file:$line: includes \"$included\" from $owner: the test support builds on no layer"
            else
                fail "$file:$line: includes \"$included\" from $owner, which $from does not build on"
            fi
        fi
        ;;
    esac
done < <(grep -Hn '^#include "' "${checked[@]}" | sed -E 's/^([^:]+):([0-9]+):#include "([^"]+)".*/\1:\2:\3/')

[ $status -eq 0 ] && echo "includes: every layer and its tests include only from the layers they build on"
exit $status
