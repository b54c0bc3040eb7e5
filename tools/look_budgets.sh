#!/usr/bin/env bash
# The look's budgets, this build beside another (an older one) in the same minutes, taking turns:
#   tools/look_budgets.sh OLD_BUILD_DIR [ROUNDS]
# Per round and build: 15 s of the autopilot driving MODE / LEVEL (0-based, default 2 / 6: Deadly 7,
# the heaviest) in a 1280x720 window (frame rate, CPU time a frame over all threads and on the
# calling one, peak memory), and bench/look_bench (the play scene's first load with its models
# and pictures, and the loads after it), where the build has it. Prints the medians as Markdown.
# Needs a display (DISPLAY, or runs itself under xvfb-run) and both builds' bench/ programs.
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:?usage: tools/look_budgets.sh OLD_BUILD_DIR [ROUNDS]}
rounds=${2:-5}
new=build/default
mode=${MODE:-2}
level=${LEVEL:-6}
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"; fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for r in $(seq "$rounds"); do
    for side in old new; do
        dir=$old
        [ "$side" = new ] && dir=$new
        echo "look_budgets: round $r, $side ($dir)" >&2
        "$dir/bench/perf_drive" --window --mode "$mode" --level "$level" --seconds 15 >"$tmp/$side.drive.$r"
        if [ -x "$dir/bench/look_bench" ]; then
            "$dir/bench/look_bench" --benchmark_format=csv 2>/dev/null >"$tmp/$side.look.$r" || true
        fi
    done
done

median() { sort -g | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)]; else print "-" }'; }
drive() { for f in "$tmp/$1".drive.*; do awk -v k="$2" '$1 == k { print $2 }' "$f"; done | median; }
# look SIDE NAME: milliseconds of the benchmark NAME (its median over the repetitions when repeated)
look() {
    for f in "$tmp/$1".look.*; do
        [ -f "$f" ] || continue
        grep "^\"$2" "$f" | grep -v "_mean\|_stddev\|_cv" | awk -F, '{ print $3 }' | median
    done | median
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f x", b / a; else print "-" }'; }
cat <<TABLE
| measure | before ($old) | after ($new) | after / before |
|---|---|---|---|
| frame rate in play, 1280x720, Mesa llvmpipe, mode $mode level $((level + 1)) | $(drive old fps) fps | $(drive new fps) fps | $(ratio "$(drive old fps)" "$(drive new fps)") |
| CPU time a frame, all threads | $(drive old cpu_ms_per_frame) ms | $(drive new cpu_ms_per_frame) ms | $(ratio "$(drive old cpu_ms_per_frame)" "$(drive new cpu_ms_per_frame)") |
| the calling thread's time a frame | $(drive old thread_ms_per_frame) ms | $(drive new thread_ms_per_frame) ms | $(ratio "$(drive old thread_ms_per_frame)" "$(drive new thread_ms_per_frame)") |
| peak memory windowed, driving | $(drive old peak_mib) MiB | $(drive new peak_mib) MiB | |
| the play scene's first load to its first frame (the garage after Select) | $(look old BM_PlayMenuFirstLoad) ms | $(look new BM_PlayMenuFirstLoad) ms | |
| each later load to its first frame | $(look old BM_PlayMenuLoad) ms | $(look new BM_PlayMenuLoad) ms | |
TABLE
echo "($rounds rounds, each build in turn; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
