#!/usr/bin/env bash
# Writes the par ghost of every level: the autopilot's run with car model 0, poses only, to
# assets/ghosts/<mode>_<level>.skyr (level from 0), the ghost a player races before a first finish.
# Run it again after a level file changes. Needs a build: cmake --build --preset default.
set -euo pipefail
cd "$(dirname "$0")/.."
skyway=build/default/app/skyway
mkdir -p assets/ghosts
for mode in 0 1 2; do
    for level in $(seq 1 10); do
        "$skyway" --autoplay "$mode" "$level" --record "assets/ghosts/${mode}_$((level - 1)).skyr" --poses-only
    done
done
