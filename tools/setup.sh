#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running the game need, only those
# that are missing. Works as root or through sudo; touches apt only when something is missing.
#
#   bash tools/setup.sh          the desktop and headless builds and their tests
#   bash tools/setup.sh --web    those, and the browser build with its test (tools/web.sh --test)
set -euo pipefail

web=0
for a in "$@"; do
    case "$a" in
        --web) web=1 ;;
        *) echo "setup: unknown option '$a' (--web adds the browser build's packages)" >&2; exit 2 ;;
    esac
done

packages=(
    build-essential cmake pkg-config
    libsqlite3-dev nlohmann-json3-dev libglm-dev libbullet-dev
    libsdl2-dev libepoxy-dev libimgui-dev libstb-dev
    # glTF models (header-only reader)
    libtinygltf-dev
    libgtest-dev libbenchmark-dev
    # windowed smoke tests: a virtual X server and Mesa's software GL
    xvfb xauth libgl1-mesa-dri
    # fuzz targets (tools/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
    clang-14 libclang-rt-14-dev
    # the model and texture generator (tools/assets) and its up-to-date check
    python3 python3-numpy
)
if [ "$web" -eq 1 ]; then
    # emscripten; what `apt-get source` and SQLite's amalgamation need; the font packed into the
    # build; the page's tools and the browser its test plays it in
    packages+=(emscripten dpkg-dev tcl fonts-dejavu-core python3 chromium)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all ${#packages[@]} packages are installed"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "setup: missing packages: ${missing[*]}" >&2
    echo "setup: run this as root or install sudo" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
