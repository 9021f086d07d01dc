#!/usr/bin/env bash
# Installs what the web build needs and prints the folder of its libraries (POWDER_WEB_DEPS) on the last line:
# Debian's emscripten (3.1.6) with node-acorn for its optimizer, chromium for the browser tests, Bullet and SDL2
# built with emcmake from Debian's own source packages (the same Bullet version as the native build's), and
# puppeteer-core from npm for the tests (pointed at Debian's chromium; it downloads no browser). Safe to run again:
# each library is built once per version and build recipe, in a cache outside the source tree
# (POWDER_WEB_CACHE, default ~/.cache/powder-web).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

scripts/install-deps.sh >&2

packages=(emscripten node-acorn chromium dpkg-dev xz-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# A machine whose Node.js came from elsewhere keeps it (and the npm that came with it).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
# apt-get source needs the source lists of Debian's own archive.
if ! grep -rqsE '^(Types: *deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
        "$suite" /usr/share/keyrings/debian-archive-keyring.gpg |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/powder-deb-src.sources >/dev/null
    updated=no
else
    updated=yes
fi
if [ ${#missing[@]} -gt 0 ] || [ "$updated" = no ]; then
    "${sudo_cmd[@]}" apt-get update -q >&2
fi
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}" >&2
fi

# Debian's emscripten runs its JavaScript optimizer on Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
cache=${POWDER_WEB_CACHE:-$HOME/.cache/powder-web}
mkdir -p "$cache"

# One library: Debian's source package at the version of the native -dev package, built with emcmake and
# installed into $cache/<name>-<key>, where the key names the source version, the compiler and this recipe.
build_library() {
    local name=$1 source_package=$2 dev_package=$3
    shift 3
    local version key prefix work
    version=$(dpkg-query -W -f='${Version}' "$dev_package")
    key=$(printf '%s\n' "$source_package=$version" "emscripten=$emscripten_version" "$@" | sha256sum | cut -c1-12)
    prefix=$cache/$name-$key
    if [ -f "$prefix/.done" ]; then
        ln -sfn "$prefix" "$cache/deps/$name"
        return
    fi
    echo "install-web-deps: building $source_package $version for the browser (once, into $prefix)" >&2
    work=$(mktemp -d "$cache/work-$name-XXXXXX")
    (cd "$work" && apt-get source -q "$source_package=$version" >&2)
    local source
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    rm -rf "$prefix"
    emcmake cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        "$@" >&2
    cmake --build "$work/build" --parallel "${POWDER_JOBS:-$(nproc)}" >&2
    cmake --install "$work/build" >&2
    rm -rf "$work"
    touch "$prefix/.done"
    ln -sfn "$prefix" "$cache/deps/$name"
}

mkdir -p "$cache/deps"
# Bullet as the native build has it: single precision, its three core libraries, no extras, demos or tests.
build_library bullet bullet libbullet-dev \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON
# SDL2 on the browser's canvas, WebGL and Web Audio; without threads, which the page's module does not use.
build_library sdl2 libsdl2 libsdl2-dev \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF

# The browser tests' driver.
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ] ||
    [ "$root/tests/web/package-lock.json" -nt "$root/tests/web/node_modules/.package-lock.json" ]; then
    (cd "$root/tests/web" && npm ci --no-audit --no-fund >&2)
fi

echo "$cache/deps"
