#!/usr/bin/env bash
# Prints the game's performance table in one run (Markdown, ready for the README):
#   tools/perf.sh [--quick]
# Figures, each the median of RUNS runs (default 3; --quick: 1 run, shorter drives):
#   instructions per headless driving frame (callgrind; needs valgrind), split into the physics
#   library, our code and the C/C++ runtime, and the same over a restart-heavy session (load,
#   Select, drive 8 s, again; loads left out); virtual seconds per wall second headless; peak memory
#   headless and windowed (and of an empty window on the same GL); frame rate and frame-time
#   percentiles at 1280x720 under Xvfb, driving and in the menu; launch to first frame.
# The level driven is MODE / LEVEL, 0-based (default 2 / 2, Deadly level 3: the most solids of the
# levels); the autopilot drives it.
# PEER="command args" also runs another game under the same virtual display for PEER_SECONDS
# (default 20) and reports its peak memory beside ours.
# Uses build/default (built here when missing: cmake --preset default; cmake --build ...);
# BIN=DIR takes DIR/bench/perf_drive and DIR/app/skyway instead (an older build, for a before/after).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-3}
drive_s=60
cg_s=20
if [ "${1:-}" = "--quick" ]; then
    runs=1
    drive_s=10
    cg_s=5
fi
mode=${MODE:-2}
level=${LEVEL:-2}
bin=${BIN:-build/default}
if [ -z "${BIN:-}" ] && { [ ! -x "$bin/bench/perf_drive" ] || [ ! -x "$bin/app/skyway" ]; }; then
    cmake --preset default >/dev/null
    cmake --build --preset default -j 6 --target perf_drive skyway >/dev/null
fi
drive="$bin/bench/perf_drive --mode $mode --level $level"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The windowed runs share one virtual display.
xvfb=()
if [ -z "${DISPLAY:-}" ]; then
    xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

# value KEY FILE: the number after "KEY " in a perf_drive output.
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
# median of the numbers on stdin
median() { sort -g | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)]; else print "-" }'; }
# runs the command RUNS times, each output in $tmp/NAME.i
repeat() {
    local name=$1
    shift
    for i in $(seq "$runs"); do "$@" >"$tmp/$name.$i"; done
}
med() { for f in "$tmp/$2".*; do value "$1" "$f"; done | median; }

echo "perf: headless drive ($runs x ${drive_s} s)" >&2
repeat headless $drive --seconds "$drive_s"

cg="-"
split="valgrind not installed"
cg_restarts="-"
split_restarts="valgrind not installed"
# callgrind NAME ARGS...: "instructions-per-frame split" of perf_drive's driving frames.
callgrind() {
    local name=$1
    shift
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*driveFrames*' \
        --callgrind-out-file="$tmp/$name.out" $drive "$@" >"$tmp/$name.txt" 2>/dev/null
    local frames
    frames=$(value frames "$tmp/$name.txt")
    # Self cost per shared object: the physics library, the C/C++ runtime, and the rest (ours).
    callgrind_annotate --threshold=100 --auto=no "$tmp/$name.out" | awk -v fr="$frames" '
        /^ *[0-9,]+ \(/ && !/PROGRAM TOTALS/ {
            n = $1; gsub(",", "", n); t += n
            if ($0 ~ /libBullet|libLinearMath/) b += n
            else if ($0 ~ /libc\.so|libstdc\+\+|libm\.so|libgcc|ld-linux/) s += n
            else o += n }
        END { printf "%.0f physics library %.0f %%, our code %.0f %%, C/C++ runtime %.0f %%\n",
              t / fr, 100 * b / t, 100 * o / t, 100 * s / t }'
}
commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }  # 54369 -> 54,369
if command -v valgrind >/dev/null; then
    echo "perf: callgrind (${cg_s} s of driving, then $((cg_s * 2)) s in 8 s legs)" >&2
    read -r cg split < <(callgrind cg --seconds "$cg_s")
    read -r cg_restarts split_restarts < <(callgrind cgr --seconds "$((cg_s * 2))" --restart-every 8)
    cg=$(echo "$cg" | commas)
    cg_restarts=$(echo "$cg_restarts" | commas)
fi

echo "perf: windowed drive, menu, empty window ($runs x each)" >&2
repeat window "${xvfb[@]}" $drive --window --seconds "$drive_s"
repeat menu "${xvfb[@]}" $drive --menu --seconds "$((drive_s / 2))"
repeat empty "${xvfb[@]}" $drive --empty-window --seconds 5

echo "perf: launch to first frame ($((runs * 2)) launches)" >&2
for i in $(seq "$((runs * 2))"); do
    "${xvfb[@]}" "$bin/app/skyway" --verbose --frames 1 --data-dir "$tmp/data" 2>&1 |
        sed -n 's/.*first frame \([0-9.]*\) s after launch.*/\1/p'
done >"$tmp/launch"

peer_row=""
if [ -n "${PEER:-}" ]; then
    echo "perf: peer '$PEER' for ${PEER_SECONDS:-20} s" >&2
    # shellcheck disable=SC2086
    "${xvfb[@]}" /usr/bin/time -f "%M" -o "$tmp/peer" timeout "${PEER_SECONDS:-20}" $PEER >/dev/null 2>&1 || true
    peer_row="| peak memory of the peer ($PEER) | $(awk '{ printf "%.1f MiB", $1 / 1024 }' "$tmp/peer") | its own scene |"
fi

ms() { printf "%s ms" "$(med "$1" "$2")"; }
cat <<EOF
| measure | this game | scene |
|---|---|---|
| instructions per headless driving frame (callgrind) | $cg ($split) | mode $mode level $((level + 1)), the autopilot driving |
| the same, restart-heavy (load, Select, drive 8 s, again) | $cg_restarts ($split_restarts) | same |
| headless driving frames, virtual s per wall s | $(med virtual_per_wall headless) x | same |
| headless whole level runs (scene load to finish), virtual s per wall s | $(med level_virtual_per_wall headless) x | same, $(med level_seconds headless) s of play a run |
| peak memory headless, driving | $(med peak_mib headless) MiB | same |
| frame rate in play, 1280x720, Xvfb + Mesa | $(med fps window) fps (p50 $(ms p50_ms window), p99 $(ms p99_ms window), max $(ms max_ms window), $(med over_8ms window) frames over 8 ms) | same, ${drive_s} s |
| frame rate in the menu | $(med fps menu) fps (p99 $(ms p99_ms menu)) | "User" |
| peak memory windowed, driving | $(med peak_mib window) MiB (the window with nothing drawn: $(med peak_mib empty) MiB) | same |
| launch to first frame | $(median <"$tmp/launch" | awk '{ printf "%.2f", $1 }') s | "User" |
$peer_row
EOF
