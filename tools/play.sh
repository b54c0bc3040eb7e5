#!/usr/bin/env bash
# Builds the game and starts it: tools/play.sh [skyway arguments, e.g. --headless]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# shellcheck disable=SC2086  # SKY_CMAKE_ARGS may hold several arguments
cmake --preset default ${SKY_CMAKE_ARGS:-}
cmake --build --preset default -j "$(nproc)"
exec build/default/app/skyway "$@"
