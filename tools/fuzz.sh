#!/usr/bin/env bash
# Fuzzes one reader of outside input with libFuzzer: tools/fuzz.sh TARGET SECONDS [libFuzzer args...]
#   TARGET   level | cars | scenario | settings | replay | model (tests/fuzz/fuzz_TARGET.cpp)
#   SECONDS  how long to fuzz; 0 runs the target over its seed corpus once and stops
# Builds the preset "fuzz" (clang 14, address and undefined-behaviour sanitizers) first. New inputs
# go to build/fuzz/corpus/TARGET (the seeds in tests/fuzz/corpus/TARGET are only read); a crash is
# saved as build/fuzz/crash-TARGET-*, and the exit code is libFuzzer's (0: nothing found).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
    echo "usage: tools/fuzz.sh level|cars|scenario|settings|replay|model SECONDS [libFuzzer args...]" >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
case "$target" in
    level | cars | scenario | settings | replay | model) ;;
    *)
        echo "fuzz: unknown target '$target' (level, cars, scenario, settings, replay, model)" >&2
        exit 2
        ;;
esac

bash tools/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${SKY_JOBS:-$(nproc)}" --target "fuzz_$target"

bin=build/fuzz/tests/fuzz/fuzz_$target
seeds=tests/fuzz/corpus/$target
found=build/fuzz/corpus/$target
mkdir -p "$found"
# A level file larger than the reader takes is refused unread; no input needs to be bigger.
args=(-max_len=4194304 -rss_limit_mb=4096 -timeout=20 -artifact_prefix="build/fuzz/crash-$target-")
if [ "$seconds" -eq 0 ]; then
    exec "$bin" "${args[@]}" -runs=0 "$seeds" "$@"
fi
exec "$bin" "${args[@]}" -max_total_time="$seconds" -print_final_stats=1 "$found" "$seeds" "$@"
