#!/usr/bin/env bash
# Prints the table of every shipped level: name, par, the autopilot's time with car model 0 and
# model 25, the novice driver's time with model 0, coins and length. Builds the default preset
# first when the game is not built.
# Exit code: 0 when the autopilot finished every level with both cars, 1 otherwise (the novice is
# shown, not required).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/default/app/skyway ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default -j "$(nproc)" --target skyway >/dev/null
fi
exec build/default/app/skyway --autoplay all "$@"
