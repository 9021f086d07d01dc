#!/usr/bin/env bash
# Installs the Debian packages the project builds against. Safe to run again.
set -euo pipefail
packages=(
    cmake g++ make ninja-build clang-format
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libbullet-dev nlohmann-json3-dev
    libsdl2-dev libstb-dev
    libglm-dev libnanoflann-dev
    libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libcli11-dev fonts-dejavu-core
    xvfb xauth clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
